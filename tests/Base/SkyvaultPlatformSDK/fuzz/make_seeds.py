"""Writes the small seed corpus of the fuzz targets (run once; the output is committed)."""
import base64
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def rtp(seq, ts, marker, payload, channel=0, pt=96, ext=b"", pad=0):
    b0 = 0x80 | (0x10 if ext else 0) | (0x20 if pad else 0)
    p = struct.pack(">BBHII", b0, (0x80 if marker else 0) | pt, seq, ts, 0x01020304) + ext + payload
    if pad:
        p += b"\0" * (pad - 1) + bytes([pad])
    return b"$" + bytes([channel]) + struct.pack(">H", len(p)) + p


sps = bytes.fromhex("6742c01e95a82814f9") + b"\x00\x00\x03\x01"
idr = b"\x65\x88\x84" + bytes(range(40))
resp = b"RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 5\r\n\r\nv=0\r\n"
h264 = resp + rtp(1, 0, False, sps) + rtp(2, 0, False, b"\x7c\x85" + idr[1:20]) + rtp(3, 0, True, b"\x7c\x45" + idr[20:])
h264 += rtp(4, 3600, True, b"\x18" + struct.pack(">H", len(sps)) + sps + struct.pack(">H", len(idr)) + idr)
h264 += rtp(6, 7200, True, b"\x41\x9a" + bytes(20), ext=b"\xbe\xde\x00\x01abcd", pad=4)
h264 += b"$\x01\x00\x1c" + b"\x80\xc8" + bytes(26) + b"GARBAGE" + rtp(7, 8000, True, b"\x00\x01", channel=2, pt=0)
put("rtsp_stream", "h264_mixed", b"\x00\x05" + h264)
put("rtsp_stream", "h264_bytewise", b"\x00\x00" + h264)
h265 = rtp(1, 0, False, b"\x42\x01" + bytes(30)) + rtp(2, 0, False, b"\x62\x01\x93" + bytes(30)) + rtp(3, 0, True, b"\x62\x01\x53" + bytes(10))
h265 += rtp(4, 3600, True, b"\x28\x01" + bytes(10)) + rtp(5, 7200, True, b"\x60\x01\x00")
put("rtsp_stream", "h265", b"\x01\x02" + h265)

sdp = ("v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;sprop-parameter-sets=%s,aM48gA==\r\n"
       "a=control:stream=0\r\na=framerate:25.0\r\nm=audio 0 RTP/AVP 97\r\na=rtpmap:97 MPEG4-GENERIC/16000/2\r\na=control:stream=1\r\n"
       % base64.b64encode(sps).decode()).encode()
put("sdp", "h264_aac", sdp)
put("sdp", "h265", b"m=video 0 RTP/AVP 96\r\na=rtpmap:96 H265/90000\r\na=fmtp:96 sprop-vps=QAEMAf//;sprop-sps=QgEB;sprop-pps=RAHA\r\na=control:v\r\n")
put("sdp", "response", b"RTSP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"a, b\", nonce=\"n\"\r\n\r\n")

put("text_codecs", "runs", bytes([7] * 200) + bytes(range(60)) + b"\xaa\xaa")
put("text_codecs", "empty", b"")
put("text_codecs", "literal", bytes(range(256)))

put("codec_readers", "sps", sps)
put("codec_readers", "frame", b"\x00\x00\x00\x01" + sps + b"\x00\x00\x00\x01" + idr + bytes(40))
put("codec_readers", "h265_sps", b"\x42\x01\x01\x01\x60\x00\x00\x03\x00\x90\x00\x00\x03\x00\x00\x03\x00\x5d\xa0\x02\x80\x80\x2d\x16")
put("codec_readers", "vol", b"\x00\x00\x01\xb0\x01\x00\x00\x01\xb5\x09\x00\x00\x01\x20\x00\xc4\x88\xba\x98\x50\x58\x41\x21\x44\x3f" + bytes(40))

put("packer", "key_crc", b"\x01\x00\x00\x10" + bytes(range(200)))
put("packer", "rebegin", b"\x02\x01\x00\x21" + bytes(range(255)) * 5)
put("packer", "sized", b"\x00\x03\x03\x01" + bytes(70))


# GetEventProperties answers (fuzz_event_properties).
def envelope(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" '
            'xmlns:tev="http://www.onvif.org/ver10/events/wsdl" xmlns:wstop="http://docs.oasis-open.org/wsn/t-1" '
            'xmlns:tns1="http://www.onvif.org/ver10/topics" xmlns:tt="http://www.onvif.org/ver10/schema" '
            'xmlns:hk="http://www.hikvision.com/2011/event/topics"><s:Body>%s</s:Body></s:Envelope>' % body).encode()


def leaf(path, items):
    inner = '<tt:MessageDescription IsProperty="true">' + items + '</tt:MessageDescription>'
    for name in reversed(path.split("/")):
        inner = "<tns1:%s>%s</tns1:%s>" % (name, inner, name)
    return inner


motion_items = ('<tt:Source><tt:SimpleItemDescription Name="Source" Type="tt:ReferenceToken"/></tt:Source>'
                '<tt:Data><tt:SimpleItemDescription Name="State" Type="xs:boolean"/>'
                '<tt:ElementItemDescription Name="Extra">tt:Extra</tt:ElementItemDescription>'
                '<tt:SimpleItemDescription Type="xs:int"/></tt:Data>')
response = '<tev:GetEventPropertiesResponse><wstop:TopicSet>%s</wstop:TopicSet></tev:GetEventPropertiesResponse>'
put("event_properties", "hik", envelope(response % (
    leaf("VideoSource/MotionAlarm", motion_items) + leaf("VideoSource/SignalLoss", motion_items)
    + leaf("VideoAnalytics/MaskAlarm", motion_items.replace("Source\"", "VideoSourceToken\""))
    + "<hk:Device><hk:Trigger><hk:AlarmIn>" + '<tt:MessageDescription><tt:Source><tt:SimpleItemDescription '
    'Name="AlarmInToken" Type="tt:ReferenceToken"/></tt:Source><tt:Data><tt:SimpleItemDescription Name="State" '
    'Type="xs:boolean"/></tt:Data></tt:MessageDescription></hk:AlarmIn></hk:Trigger></hk:Device>')))
put("event_properties", "empty", envelope(response % ""))
put("event_properties", "deep", envelope(response % ("<a>" * 80 + "</a>" * 80)))
put("event_properties", "no_description", envelope(response % "<tns1:A><tns1:B/><tns1:C>text</tns1:C></tns1:A>"))
put("event_properties", "fault", envelope('<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code></s:Fault>'))
put("event_properties", "truncated", envelope(response % leaf("RuleEngine/CellMotionDetector/Motion", motion_items))[:300])


# The stream time line: two rates (little-endian), then ops: 0 frame, 1 sender report, 2 RTP-Info,
# 3 restart (with 8: new rates); bit 2 names the track (0 video, 1 audio).
def timing_frame(track, ts):
    return bytes([track << 2]) + struct.pack("<I", ts & 0xFFFFFFFF)


def timing_report(track, ntp, ts):
    return bytes([1 | track << 2]) + struct.pack("<QI", ntp, ts & 0xFFFFFFFF)


def timing_info(track, ts):
    return bytes([2 | track << 2]) + struct.pack("<I", ts & 0xFFFFFFFF)


live = struct.pack("<II", 90000, 8000) + timing_info(0, 1000) + timing_info(1, 2000)
for n in range(60):
    live += timing_frame(0, 1000 + n * 3600) + timing_frame(1, 2000 + n * 320)
    if n == 30:
        live += timing_report(0, (0xE8000000 << 32) + (1 << 31), 1000 + n * 3600)
        live += timing_report(1, (0xE8000000 << 32) + (1 << 31), 2000 + n * 320)
put("stream_timing", "live_camera", live)
hostile = struct.pack("<II", 1, 3) + timing_report(0, 0xE8000000 << 32, 0)
for n in range(40):
    hostile += timing_frame(0, n * 0x7FFFFFFF) + timing_frame(1, n * 0x7FFFFFFF)
put("stream_timing", "hostile_rates", hostile)
leaps = struct.pack("<II", 90000, 192000) + timing_report(0, 0xE8000000 << 32, 0)
for n in range(40):
    leaps += timing_frame(0, n * 0x7FFFFFFF) + timing_frame(1, n * 0x80000000)
leaps += bytes([3 | 8]) + struct.pack("<II", 0x8F8C0000, 1000000) + timing_frame(0, 5) + timing_frame(1, 0xFFFFFFFF)
put("stream_timing", "leaps_and_restart", leaps)
