"""A WS-Discovery responder on loopback UDP, answering Probe with ProbeMatches as cameras do.

  discovery_responder.py MODE [XADDRS] [--multicast LOCAL_ADDRESS]
MODE: both (answers every Probe), nvt_only (answers only dn:NetworkVideoTransmitter),
      noxaddrs (answers without XAddrs), silent (answers nothing).
With --multicast it listens on the WS-Discovery group and port (239.255.255.250:3702), joined
on the interface of LOCAL_ADDRESS, and answers a MessageID once (a repeated one is a duplicate).
Prints "PORT n", then "PROBE <MessageID> <Types> <WS-Addressing namespace>" per Probe.
"""
import socket
import struct
import sys
import uuid
import xml.etree.ElementTree as ET

REPLY = ('<?xml version="1.0" encoding="UTF-8"?>'
         '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope" '
         'xmlns:wsa="http://schemas.xmlsoap.org/ws/2004/08/addressing" '
         'xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery" '
         'xmlns:dn="http://www.onvif.org/ver10/network/wsdl">'
         '<SOAP-ENV:Header><wsa:MessageID>uuid:%s</wsa:MessageID><wsa:RelatesTo>%s</wsa:RelatesTo>'
         '<wsa:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</wsa:To>'
         '<wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action></SOAP-ENV:Header>'
         '<SOAP-ENV:Body><d:ProbeMatches><d:ProbeMatch><wsa:EndpointReference><wsa:Address>urn:uuid:%s'
         '</wsa:Address></wsa:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types>'
         '<d:Scopes>onvif://www.onvif.org/name/OrvCam onvif://www.onvif.org/hardware/OT-1</d:Scopes>%s'
         '<d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>')


def local(tag):
    return tag.rsplit("}", 1)[-1]


def main():
    args = sys.argv[1:]
    multicast = None
    if "--multicast" in args:
        at = args.index("--multicast")
        multicast = args[at + 1]
        del args[at:at + 2]
    mode = args[0]
    xaddrs = args[1] if len(args) > 1 else "http://10.1.2.3/onvif/device_service"
    device = str(uuid.uuid4())
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    seen = set()
    if multicast:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("0.0.0.0", 3702))
        s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                     struct.pack("4s4s", socket.inet_aton("239.255.255.250"), socket.inet_aton(multicast)))
    else:
        s.bind(("127.0.0.1", 0))
    print("PORT %d" % s.getsockname()[1], flush=True)
    while True:
        data, sender = s.recvfrom(65536)
        try:
            root = ET.fromstring(data)
        except ET.ParseError:
            continue
        message_id = types = addressing = ""
        for el in root.iter():
            if local(el.tag) == "MessageID":
                message_id = (el.text or "").strip()
                addressing = el.tag[1:].split("}")[0] if el.tag.startswith("{") else ""
            elif local(el.tag) == "Types":
                types = (el.text or "").strip()
        if multicast and message_id in seen:
            continue
        seen.add(message_id)
        print("PROBE %s %s %s" % (message_id, types, addressing), flush=True)
        if mode == "silent" or (mode == "nvt_only" and "NetworkVideoTransmitter" not in types):
            continue
        addr = "" if mode == "noxaddrs" else "<d:XAddrs>%s</d:XAddrs>" % xaddrs
        s.sendto((REPLY % (uuid.uuid4(), message_id, device, addr)).encode(), sender)


if __name__ == "__main__":
    main()
