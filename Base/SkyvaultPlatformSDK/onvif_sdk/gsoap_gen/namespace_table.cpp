// The one namespace table of the generated ONVIF client (every generated .nsmap is the same
// table; gSOAP wants it defined in exactly one translation unit of the program).
#include "soapH.h"
#include "DeviceBinding.nsmap"
