#include "onvif_sdk/motion_cells.h"

namespace onvif_sdk {

bool packbits_decode(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t limit)
{
    size_t i = 0;
    while (i < in.size()) {
        const int8_t header = static_cast<int8_t>(in[i++]);
        if (header >= 0) {
            const size_t count = static_cast<size_t>(header) + 1;
            if (i + count > in.size())
                return false;
            for (size_t k = 0; k < count; ++k) {
                if (out.size() >= limit)
                    return false;
                out.push_back(in[i + k]);
            }
            i += count;
        } else if (header != -128) {
            if (i >= in.size())
                return false;
            const size_t count = static_cast<size_t>(1 - header);
            for (size_t k = 0; k < count; ++k) {
                if (out.size() >= limit)
                    return false;
                out.push_back(in[i]);
            }
            ++i;
        }
    }
    return true;
}

bool packbits_encode(const uint8_t* in, size_t size, std::vector<uint8_t>& out, size_t limit)
{
    size_t i = 0;
    while (i < size) {
        size_t run = 1;
        while (i + run < size && run < 128 && in[i + run] == in[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int>(run))));
            out.push_back(in[i]);
            i += run;
        } else {
            // A literal stretch up to the next run of two or more.
            size_t length = 1;
            while (i + length < size && length < 128 &&
                   !(i + length + 1 < size && in[i + length] == in[i + length + 1]))
                ++length;
            out.push_back(static_cast<uint8_t>(length - 1));
            out.insert(out.end(), in + i, in + i + length);
            i += length;
        }
        if (out.size() > limit)
            return false;
    }
    return true;
}

}  // namespace onvif_sdk
