#!/bin/sh
# Generates the gSOAP C++ client of the ONVIF services into a build folder.
#   generate_client.sh ONVIF_SET_DIR OUT_DIR
# The ONVIF set is read-only: everything that must change (import locations, the types our
# cameras send) is changed in a scratch copy inside OUT_DIR. Nothing here is committed.
set -eu
ONVIF=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)

(cd "$ONVIF" && sha256sum --quiet -c SHA256SUMS) || {
  echo "ONVIF set at $ONVIF does not match its SHA256SUMS" >&2; exit 1; }

SCRATCH="$OUT/scratch"
rm -rf "$SCRATCH" "$OUT/src"
mkdir -p "$SCRATCH/ext" "$OUT/src"
cp -r "$ONVIF/wsdl" "$SCRATCH/"
find "$ONVIF/external" -type f -exec cp {} "$SCRATCH/ext/" \;
chmod -R u+w "$SCRATCH"

# wsdl2h cannot map absolute import URLs to files: point them at the flat ext/ folder.
cd "$SCRATCH"
for f in $(grep -rlE '(schemaLocation|location)="https?://' wsdl); do
  rel=$(realpath --relative-to="$(dirname "$f")" ext)
  sed -i -E "s#((schemaLocation|location)=\")https?://(docs\.oasis-open\.org|www\.w3\.org)/([^\"]*/)?([^\"/]+)\"#\1$rel/\5\"#g" "$f"
done

# The encoder types as our cameras really send them.
/usr/bin/python3 "$HERE/apply_type_differences.py" wsdl/ver10/schema/onvif.xsd

cp "$ONVIF/typemap.dat" typemap.dat
wsdl2h -O3 -P -x -t typemap.dat -o onvif.h \
  wsdl/ver10/device/wsdl/devicemgmt.wsdl wsdl/ver10/deviceio.wsdl \
  wsdl/ver10/media/wsdl/media.wsdl wsdl/ver20/media/wsdl/media.wsdl \
  wsdl/ver20/ptz/wsdl/ptz.wsdl wsdl/ver20/imaging/wsdl/imaging.wsdl \
  wsdl/ver10/events/wsdl/event.wsdl \
  wsdl/ver10/recording.wsdl wsdl/ver10/search.wsdl wsdl/ver10/replay.wsdl \
  wsdl/ver20/analytics/wsdl/analytics.wsdl >wsdl2h.log 2>&1 || { cat wsdl2h.log >&2; exit 1; }
# WS-Discovery has no WSDL in the set; gSOAP's own header gives its messages.
echo '#import "wsdd5.h"' >>onvif.h

soapcpp2 -C -j -x -f100 -I/usr/share/gsoap/import -d "$OUT/src" onvif.h >soapcpp2.log 2>&1 || {
  cat soapcpp2.log >&2; exit 1; }
# The generation time on line 6 of onvif.h is the only varying output; drop the test binaries.
rm -f "$OUT"/src/*.xml "$OUT"/src/*.xsd "$OUT"/src/*.wsdl 2>/dev/null || true
echo ok >"$OUT/generated.stamp"
