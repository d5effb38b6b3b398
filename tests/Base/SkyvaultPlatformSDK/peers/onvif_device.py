"""An ONVIF camera for the SDK's tests, on loopback, written without gSOAP.

It answers the Device, Media, Media2, Imaging, PTZ and Events services the way cameras do
(SOAP 1.2, its own prefixes, vendor extensions), checks every WS-Security UsernameToken
(password digest over nonce, Created and password; Created must fall inside its own window
around its own, possibly skewed, clock) or demands HTTP Digest instead, and logs each request.

Prints "PORT n" once listening, then one line per request:
  REQ <device ms since 1970> <operation> auth=<ok|none|bad|skew> http_auth=<scheme|none> [key=value ...]
Commands on standard input (one per line, answered with "OK"):
  fault OP soap12 CODE [SUBCODE ...]   the next OP answers this SOAP 1.2 fault
  fault OP soap11 FAULTCODE            the next OP answers this SOAP 1.1 fault
  http OP STATUS                       the next OP answers a bare HTTP status
  skew SECONDS                         moves the device clock
  password TEXT                        changes the expected password
  event TOPIC SOURCE STATE [SNAME DNAME]
                                       pushes a notification to every Notify subscriber (one
                                       line "PUSH <status>" each), or queues it for the pull
                                       point when there is none; SNAME and DNAME name the
                                       source and state items (Source and State by default)
  bloat BYTES DEPTH                    the next GetDeviceInformation carries a vendor element of
                                       BYTES characters nested DEPTH levels deep
  drop OP                              the next OP closes the connection without an answer
  fail OP                              every OP answers HTTP 500 until "heal OP"
  heal OP
  hold OP                              the next OP is logged, then left unanswered until "release OP"
  release OP
"""
import argparse
import base64
import hashlib
import http.server
import os
import re
import select
import socket
import socketserver
import sys
import threading
import time
import xml.etree.ElementTree as ET
from datetime import datetime, timezone

SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
SOAP11 = "http://schemas.xmlsoap.org/soap/envelope/"
WSSE = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd"
WSU = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd"
DIGEST_TYPE = "#PasswordDigest"

NS = ('xmlns:env="%s" xmlns:tt="http://www.onvif.org/ver10/schema" '
      'xmlns:tds="http://www.onvif.org/ver10/device/wsdl" '
      'xmlns:trt="http://www.onvif.org/ver10/media/wsdl" '
      'xmlns:tr2="http://www.onvif.org/ver20/media/wsdl" '
      'xmlns:timg="http://www.onvif.org/ver20/imaging/wsdl" '
      'xmlns:tptz="http://www.onvif.org/ver20/ptz/wsdl" '
      'xmlns:tev="http://www.onvif.org/ver10/events/wsdl" '
      'xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" '
      'xmlns:wsa5="http://www.w3.org/2005/08/addressing" '
      'xmlns:ter="http://www.onvif.org/ver10/error" '
      'xmlns:tse="http://www.onvif.org/ver10/search/wsdl" '
      'xmlns:tan="http://www.onvif.org/ver20/analytics/wsdl" '
      'xmlns:trp="http://www.onvif.org/ver10/replay/wsdl" '
      'xmlns:vnd="http://vendor.example/ext"' % SOAP12)

UNAUTHENTICATED = {"GetSystemDateAndTime"}

state_lock = threading.Lock()
events = []           # queued notifications: (topic, source, state, source name, state name)
subscribers = {}      # subscription path -> consumer address (push subscriptions alive)
next_subscription = [7]
searches = [0]        # FindRecordings so far
osd_text = ["Gate 1"]  # the text OSD's PlainText
held = {}             # operation -> threading.Event that lets its held request go on
tours = {"Tour_1": ("patrol", True, "1")}   # token -> (name, auto start, first preset token)
motion = [50, 22, 18]  # sensitivity, columns, rows the analytics module reports
rounds = {}           # search token -> result rounds answered
events_ready = threading.Condition(state_lock)
failing = set()       # operations that answer HTTP 500 until healed
blank_xaddrs = set()  # capabilities (Imaging, Events, ...) answered with an empty XAddr
pending = {}          # operation -> ("soap12", code, subcodes) | ("soap11", code) | ("http", status)
config = None
print_lock = threading.Lock()
current = threading.local()   # the request handler of this thread


def say(line):
    with print_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def device_now():
    return time.time() + config.skew


def local(tag):
    return tag.rsplit("}", 1)[-1]


def parse_created(text):
    text = text.strip()
    m = re.match(r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(\.\d+)?(Z|[+-]\d\d:\d\d)?$", text)
    if not m:
        return None
    y, mo, d, h, mi, s = (int(m.group(i)) for i in range(1, 7))
    t = datetime(y, mo, d, h, mi, s, tzinfo=timezone.utc).timestamp()
    if m.group(7):
        t += float(m.group(7))
    zone = m.group(8)
    if zone and zone != "Z":
        sign = 1 if zone[0] == "+" else -1
        t -= sign * (int(zone[1:3]) * 3600 + int(zone[4:6]) * 60)
    return t


def check_wsse(header):
    """Returns (verdict, created text)."""
    if header is None:
        return "none", ""
    token = None
    for el in header.iter():
        if local(el.tag) == "UsernameToken":
            token = el
            break
    if token is None:
        return "none", ""
    fields = {local(c.tag): c for c in token}
    user = fields.get("Username")
    password = fields.get("Password")
    nonce = fields.get("Nonce")
    created = fields.get("Created")
    if user is None or password is None or nonce is None or created is None:
        return "bad", ""
    created_text = (created.text or "").strip()
    if (user.text or "") != config.user:
        return "bad", created_text
    if not (password.get("Type") or "").endswith(DIGEST_TYPE):
        return "bad", created_text
    try:
        nonce_bytes = base64.b64decode(nonce.text or "", validate=True)
    except ValueError:
        return "bad", created_text
    expected = base64.b64encode(hashlib.sha1(nonce_bytes + created_text.encode() + config.password.encode()).digest())
    if (password.text or "").strip().encode() != expected:
        return "bad", created_text
    t = parse_created(created_text)
    if t is None or abs(t - device_now()) > config.window:
        return "skew", created_text
    return "ok", created_text


def md5hex(text):
    return hashlib.md5(text.encode()).hexdigest()


def check_http_digest(handler):
    value = handler.headers.get("Authorization", "")
    if not value.startswith("Digest "):
        return False
    parts = dict(re.findall(r'(\w+)="?([^",]*)"?', value[7:]))
    if parts.get("username") != config.user or parts.get("realm") != "orvtest":
        return False
    ha1 = md5hex("%s:%s:%s" % (config.user, "orvtest", config.password))
    ha2 = md5hex("POST:%s" % parts.get("uri", ""))
    if parts.get("qop") == "auth":
        want = md5hex("%s:%s:%s:%s:auth:%s" % (ha1, parts.get("nonce", ""), parts.get("nc", ""),
                                                parts.get("cnonce", ""), ha2))
    else:
        want = md5hex("%s:%s:%s" % (ha1, parts.get("nonce", ""), ha2))
    return parts.get("response") == want


def envelope(body, header=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<env:Envelope %s><env:Header>%s</env:Header>'
            '<env:Body>%s</env:Body></env:Envelope>' % (NS, header, body))


def fault12(code, subcodes, reason="refused"):
    inner = ""
    for sub in reversed(subcodes):
        inner = "<env:Subcode><env:Value>%s</env:Value>%s</env:Subcode>" % (sub, inner)
    return envelope('<env:Fault><env:Code><env:Value>%s</env:Value>%s</env:Code>'
                    '<env:Reason><env:Text xml:lang="en">%s</env:Text></env:Reason></env:Fault>'
                    % (code, inner, reason))


def fault11(code):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" '
            'xmlns:ter="http://www.onvif.org/ver10/error"><SOAP-ENV:Body><SOAP-ENV:Fault>'
            '<faultcode>%s</faultcode><faultstring>refused</faultstring></SOAP-ENV:Fault>'
            '</SOAP-ENV:Body></SOAP-ENV:Envelope>' % (SOAP11, code))


def date_time_xml(tag, t):
    g = time.gmtime(t)
    return ('<tt:%s><tt:Time><tt:Hour>%d</tt:Hour><tt:Minute>%d</tt:Minute><tt:Second>%d</tt:Second>'
            '</tt:Time><tt:Date><tt:Year>%d</tt:Year><tt:Month>%d</tt:Month><tt:Day>%d</tt:Day></tt:Date></tt:%s>'
            % (tag, g.tm_hour, g.tm_min, g.tm_sec, g.tm_year, g.tm_mon, g.tm_mday, tag))


class Device:
    def __init__(self, port):
        self.port = port

    def base(self):
        return "http://%s:%d" % (config.xaddr_host, self.port)

    def GetSystemDateAndTime(self, req):
        now = device_now()
        tz = "<tt:TimeZone><tt:TZ>%s</tt:TZ></tt:TimeZone>" % config.tz if config.tz else ""
        return ('<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</tt:DateTimeType>'
                '<tt:DaylightSavings>false</tt:DaylightSavings>%s%s%s</tds:SystemDateAndTime>'
                '</tds:GetSystemDateAndTimeResponse>'
                % (tz, date_time_xml("UTCDateTime", now), date_time_xml("LocalDateTime", now + config.tz_seconds)))

    def GetDeviceInformation(self, req):
        size, depth = config.bloat
        config.bloat = (0, 0)
        extra = ("<vnd:x>" * depth) + ("y" * size) + ("</vnd:x>" * depth) if (size or depth) else ""
        return ('<tds:GetDeviceInformationResponse>' + extra + ''
                '<tds:Manufacturer>%s</tds:Manufacturer><tds:Model>OT-1</tds:Model>'
                '<tds:FirmwareVersion>1.0</tds:FirmwareVersion><tds:SerialNumber>SN0001</tds:SerialNumber>'
                '<tds:HardwareId>1</tds:HardwareId></tds:GetDeviceInformationResponse>' % config.manufacturer)

    def GetCapabilities(self, req):
        b = self.base()
        answer = ('<tds:GetCapabilitiesResponse><tds:Capabilities>'
                '<tt:Device><tt:XAddr>%s/onvif/device_service</tt:XAddr></tt:Device>'
                '<tt:Events><tt:XAddr>%s/onvif/event_service</tt:XAddr><tt:WSSubscriptionPolicySupport>false'
                '</tt:WSSubscriptionPolicySupport><tt:WSPullPointSupport>true</tt:WSPullPointSupport>'
                '<tt:WSPausableSubscriptionManagerInterfaceSupport>false</tt:WSPausableSubscriptionManagerInterfaceSupport>'
                '</tt:Events>'
                '<tt:Imaging><tt:XAddr>%s/onvif/imaging_service</tt:XAddr></tt:Imaging>'
                '<tt:Media><tt:XAddr>%s/onvif/media_service</tt:XAddr><tt:StreamingCapabilities>'
                '<tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP>'
                '</tt:StreamingCapabilities></tt:Media>'
                '<tt:PTZ><tt:XAddr>%s/onvif/ptz_service</tt:XAddr></tt:PTZ>'
                '<tt:Extension><vnd:Vendor>x</vnd:Vendor>'
                '<tt:Search><tt:XAddr>%s/onvif/search_service</tt:XAddr><tt:MetadataSearch>false</tt:MetadataSearch></tt:Search>'
                '%s</tt:Extension>'
                '</tds:Capabilities></tds:GetCapabilitiesResponse>'
                % (b, b, b, b, b, b, "" if config.no_replay else
                   '<tt:Replay><tt:XAddr>%s/onvif/replay_service</tt:XAddr></tt:Replay>' % b))
        with state_lock:
            blank = set(blank_xaddrs)
        for name in blank:
            answer = re.sub(r'(<tt:%s><tt:XAddr>)[^<]*' % name, r'\1', answer)
        return answer

    def SystemReboot(self, req):
        return '<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>'

    def SetSystemDateAndTime(self, req):
        return '<tds:SetSystemDateAndTimeResponse/>'

    # Network: one interface with a manual address while DHCP is on as well.
    def GetNetworkInterfaces(self, req):
        return ('<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token="%s"><tt:Enabled>true</tt:Enabled>'
                '<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>%s</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info>'
                '<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual><tt:Address>192.168.1.64</tt:Address>'
                '<tt:PrefixLength>24</tt:PrefixLength></tt:Manual><tt:FromDHCP><tt:Address>10.0.0.9</tt:Address>'
                '<tt:PrefixLength>8</tt:PrefixLength></tt:FromDHCP><tt:DHCP>true</tt:DHCP></tt:Config></tt:IPv4>'
                '</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>'
                % (xml_escape(config.interface_token), xml_escape(config.mac)))

    def GetNetworkDefaultGateway(self, req):
        return ('<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>192.168.1.1</tt:IPv4Address>'
                '</tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>')

    def GetDNS(self, req):
        return ('<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP>'
                '<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>8.8.8.8</tt:IPv4Address></tt:DNSManual>'
                '<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>1.1.1.1</tt:IPv4Address></tt:DNSManual>'
                '</tds:DNSInformation></tds:GetDNSResponse>')

    def SetNetworkDefaultGateway(self, req):
        return '<tds:SetNetworkDefaultGatewayResponse/>'

    def SetDNS(self, req):
        return '<tds:SetDNSResponse/>'

    def SetNetworkInterfaces(self, req):
        return '<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded></tds:SetNetworkInterfacesResponse>'

    # Events: one pull point; PullMessages waits for queued notifications up to its Timeout.
    def CreatePullPointSubscription(self, req):
        if config.events not in ("both", "pull"):
            return None
        return ('<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa5:Address>'
                '%s/onvif/pullpoint/1</wsa5:Address></tev:SubscriptionReference>'
                '<wsnt:CurrentTime>2026-01-02T03:04:05Z</wsnt:CurrentTime>'
                '<wsnt:TerminationTime>2026-01-02T03:05:05Z</wsnt:TerminationTime>'
                '</tev:CreatePullPointSubscriptionResponse>' % self.base())

    def PullMessages(self, req):
        fields = {local(c.tag): (c.text or "") for c in req}
        m = re.match(r"PT(\d+(?:\.\d+)?)S", fields.get("Timeout", ""))
        wait = float(m.group(1)) if m else 10.0
        limit = int(fields.get("MessageLimit", "10") or 10)
        deadline = time.time() + wait
        with state_lock:
            while not events and time.time() < deadline:
                if current.handler.peer_gone():
                    return ""   # the client gave up: leave the queue to the next pull
                events_ready.wait(min(0.2, max(0.0, deadline - time.time())))
            if current.handler.peer_gone():
                return ""
            taken = events[:limit]
            del events[:limit]
        items = "".join(notification_xml(t) for t in taken)
        return ('<tev:PullMessagesResponse><tev:CurrentTime>2026-01-02T03:04:05Z</tev:CurrentTime>'
                '<tev:TerminationTime>2026-01-02T03:05:05Z</tev:TerminationTime>%s</tev:PullMessagesResponse>' % items)

    def Unsubscribe(self, req):
        with state_lock:
            subscribers.pop(current.handler.path, None)
        return '<wsnt:UnsubscribeResponse/>'

    def Subscribe(self, req):
        if config.events not in ("both", "notify"):
            return None
        consumer = ""
        for el in req.iter():
            if local(el.tag) == "Address" and el.text:
                consumer = el.text.strip()
        with state_lock:
            path = "/onvif/subscription/%d" % next_subscription[0]
            next_subscription[0] += 1
            subscribers[path] = consumer
        return ('<wsnt:SubscribeResponse><wsnt:SubscriptionReference><wsa5:Address>%s%s'
                '</wsa5:Address></wsnt:SubscriptionReference></wsnt:SubscribeResponse>' % (self.base(), path))

    def GetEventProperties(self, req):
        return ('<tev:GetEventPropertiesResponse><tev:TopicNamespaceLocation>http://www.onvif.org/onvif/ver10/topics/'
                'topicns.xml</tev:TopicNamespaceLocation><wsnt:FixedTopicSet>true</wsnt:FixedTopicSet>'
                '<wstop:TopicSet xmlns:wstop="http://docs.oasis-open.org/wsn/t-1" '
                'xmlns:tns1="http://www.onvif.org/ver10/topics">%s</wstop:TopicSet>'
                '<wsnt:TopicExpressionDialect>http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet'
                '</wsnt:TopicExpressionDialect></tev:GetEventPropertiesResponse>' % TOPIC_SETS[config.topics])

    def Renew(self, req):
        return '<wsnt:RenewResponse><wsnt:TerminationTime>2026-01-02T03:05:05Z</wsnt:TerminationTime></wsnt:RenewResponse>'

    # Search and Replay: recordings from --recordings; the first result round answers
    # "Searching" with the first recording, the next "Completed" with the rest (with
    # --endless-search every round answers "Searching").
    def FindRecordings(self, req):
        with state_lock:
            searches[0] += 1
            token = "Search_%d" % searches[0]
            rounds[token] = 0
        return '<tse:FindRecordingsResponse><tse:SearchToken>%s</tse:SearchToken></tse:FindRecordingsResponse>' % token

    def GetRecordingSearchResults(self, req):
        token = ""
        for el in req.iter():
            if local(el.tag) == "SearchToken":
                token = (el.text or "").strip()
        with state_lock:
            n = rounds.get(token, 0)
            rounds[token] = n + 1
        recs = config.recording_list
        if config.endless_search:
            part, state = [], "Searching"
        elif n == 0 and len(recs) > 1:
            part, state = recs[:1], "Searching"
        else:
            part, state = (recs[1:] if len(recs) > 1 else recs), "Completed"
        items = "".join(
            '<tt:RecordingInformation><tt:RecordingToken>%s</tt:RecordingToken><tt:Source><tt:SourceId>s</tt:SourceId>'
            '<tt:Name>n</tt:Name><tt:Location>l</tt:Location><tt:Description>d</tt:Description><tt:Address>a</tt:Address>'
            '</tt:Source><tt:Content>c</tt:Content>'
            '<tt:Track><tt:TrackToken>AUDIO001</tt:TrackToken><tt:TrackType>Audio</tt:TrackType><tt:Description>a'
            '</tt:Description><tt:DataFrom>%s</tt:DataFrom><tt:DataTo>%s</tt:DataTo></tt:Track>'
            '<tt:Track><tt:TrackToken>VIDEO001</tt:TrackToken><tt:TrackType>Video</tt:TrackType><tt:Description>v'
            '</tt:Description><tt:DataFrom>%s</tt:DataFrom><tt:DataTo>%s</tt:DataTo></tt:Track>'
            '<tt:RecordingStatus>Recording</tt:RecordingStatus></tt:RecordingInformation>'
            % (tok, utc(f), utc(t), utc(f), utc(t)) for tok, f, t in part)
        return ('<tse:GetRecordingSearchResultsResponse><tse:ResultList><tt:SearchState>%s</tt:SearchState>%s'
                '</tse:ResultList></tse:GetRecordingSearchResultsResponse>' % (state, items))

    def EndSearch(self, req):
        return ('<tse:EndSearchResponse><tse:Endpoint>2026-01-02T03:04:05Z</tse:Endpoint></tse:EndSearchResponse>')

    def GetReplayUri(self, req):
        token = ""
        for el in req.iter():
            if local(el.tag) == "RecordingToken":
                token = (el.text or "").strip()
        return ('<trp:GetReplayUriResponse><trp:Uri>rtsp://%s:%d/replay/%s</trp:Uri></trp:GetReplayUriResponse>'
                % (config.xaddr_host, config.replay_port, token or "none"))

    # Media: profiles as cameras send them (H265 in Media 1, BitrateMode, vendor extensions).
    def _profile(self, i):
        encodings = ["H265", "H264", "JPEG"]
        enc = encodings[(i - 1) % 3]
        channel = (i - 1) % config.channels + 1
        source_token = "" if (enc == "JPEG" and config.empty_source_token) else "VideoSource_%d" % channel
        rate = ("<tt:FrameRateLimit>0</tt:FrameRateLimit><tt:EncodingInterval>5</tt:EncodingInterval>"
                if enc == "JPEG" else "<tt:FrameRateLimit>25</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval>")
        h264 = ("<tt:H264><tt:GovLength>50</tt:GovLength><tt:H264Profile>High</tt:H264Profile></tt:H264>"
                if enc == "H264" else "")
        mode = "<tt:BitrateMode>VBR</tt:BitrateMode>" if enc == "H264" else ""
        return ('<trt:Profiles token="Profile_%d%s" fixed="true"><tt:Name>p%d</tt:Name>'
                '<tt:VideoSourceConfiguration token="VSC_%d"><tt:Name>vs</tt:Name><tt:UseCount>%d</tt:UseCount>'
                '<tt:SourceToken>%s</tt:SourceToken><tt:Bounds x="0" y="0" width="1920" height="1080"/>'
                '</tt:VideoSourceConfiguration>'
                '<tt:VideoEncoderConfiguration token="VEC_%d"><tt:Name>enc%d</tt:Name><tt:UseCount>1</tt:UseCount>'
                '<tt:Encoding>%s</tt:Encoding><tt:Resolution><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height></tt:Resolution>'
                '<tt:Quality>4</tt:Quality><tt:RateControl>%s<tt:BitrateLimit>%d</tt:BitrateLimit></tt:RateControl>%s'
                '<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.0.%d</tt:IPv4Address></tt:Address>'
                '<tt:Port>5000</tt:Port><tt:TTL>5</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>'
                '<tt:SessionTimeout>PT60S</tt:SessionTimeout>%s<vnd:Smart>on</vnd:Smart></tt:VideoEncoderConfiguration>'
                '%s%s<tt:PTZConfiguration token="PTZConf_1"><tt:Name>ptz</tt:Name><tt:UseCount>1</tt:UseCount>'
                '<tt:NodeToken>Node_1</tt:NodeToken></tt:PTZConfiguration>%s'
                '</trt:Profiles>' % (i, config.token_suffix, i, channel, config.profiles, source_token, i, i, enc, 1920 // i, 1080 // i,
                                      rate, 4096 // i, h264, i, mode, self._audio(), self._analytics(),
                                      self._audio_output()))

    def _audio(self):
        if not config.audio:
            return ""
        return ('<tt:AudioEncoderConfiguration token="AEC_1"><tt:Name>audio</tt:Name><tt:UseCount>3</tt:UseCount>'
                '<tt:Encoding>AAC</tt:Encoding><tt:Bitrate>64</tt:Bitrate><tt:SampleRate>16</tt:SampleRate>'
                '<tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type><tt:IPv4Address>239.0.1.1</tt:IPv4Address>'
                '</tt:Address><tt:Port>5002</tt:Port><tt:TTL>3</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>'
                '<tt:SessionTimeout>PT60S</tt:SessionTimeout></tt:AudioEncoderConfiguration>')

    # The speaker of an audio camera: its output and decoder, in the profile's extension.
    def _audio_output(self):
        if not config.audio:
            return ""
        return ('<tt:Extension><tt:AudioOutputConfiguration token="AOC_1"><tt:Name>speaker</tt:Name>'
                '<tt:UseCount>1</tt:UseCount><tt:OutputToken>AudioOutput_1</tt:OutputToken>'
                '<tt:OutputLevel>7</tt:OutputLevel></tt:AudioOutputConfiguration>'
                '<tt:AudioDecoderConfiguration token="ADC_1"><tt:Name>decoder</tt:Name><tt:UseCount>1</tt:UseCount>'
                '</tt:AudioDecoderConfiguration></tt:Extension>')

    def _analytics(self):
        if not config.analytics:
            return ""
        return ('<tt:VideoAnalyticsConfiguration token="VAC_1"><tt:Name>va</tt:Name><tt:UseCount>1</tt:UseCount>'
                '<tt:AnalyticsEngineConfiguration/><tt:RuleEngineConfiguration/></tt:VideoAnalyticsConfiguration>')

    # Imaging: one video source's picture settings.
    def GetOptions(self, req):
        return ('<timg:GetOptionsResponse><timg:ImagingOptions><tt:Brightness><tt:Min>0</tt:Min><tt:Max>100</tt:Max>'
                '</tt:Brightness><tt:ColorSaturation><tt:Min>0</tt:Min><tt:Max>255</tt:Max></tt:ColorSaturation>'
                '<tt:Contrast><tt:Min>-10</tt:Min><tt:Max>10</tt:Max></tt:Contrast></timg:ImagingOptions>'
                '</timg:GetOptionsResponse>')

    def GetImagingSettings(self, req):
        return ('<timg:GetImagingSettingsResponse><timg:ImagingSettings><tt:Brightness>55.5</tt:Brightness>'
                '<tt:ColorSaturation>128</tt:ColorSaturation><tt:Contrast>-2</tt:Contrast>'
                '<tt:Sharpness>7</tt:Sharpness></timg:ImagingSettings></timg:GetImagingSettingsResponse>')

    def SetImagingSettings(self, req):
        return '<timg:SetImagingSettingsResponse/>'

    # OSDs of a video source configuration: the text ones as set, plus one empty entry.
    def GetOSDs(self, req):
        with state_lock:
            text = osd_text[0]
        return ('<trt:GetOSDsResponse><trt:OSDs token="OSD_1"><tt:VideoSourceConfigurationToken>VSC_1'
                '</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom</tt:Type>'
                '<tt:Pos x="-0.5" y="0.75"/></tt:Position><tt:TextString><tt:Type>Plain</tt:Type>'
                '<tt:FontSize>32</tt:FontSize><tt:PlainText>%s</tt:PlainText></tt:TextString></trt:OSDs>'
                '<trt:OSDs token="OSD_2"><tt:VideoSourceConfigurationToken>VSC_1</tt:VideoSourceConfigurationToken>'
                '<tt:Type>Image</tt:Type><tt:Position><tt:Type>UpperLeft</tt:Type></tt:Position>'
                '<tt:Image><tt:ImgPath>/logo.png</tt:ImgPath></tt:Image></trt:OSDs>'
                '</trt:GetOSDsResponse>' % xml_escape(text))

    def SetOSD(self, req):
        for el in req.iter():
            if local(el.tag) == "PlainText":
                with state_lock:
                    osd_text[0] = el.text or ""
        return '<trt:SetOSDResponse/>'

    # Analytics and rules: one cell-motion module and its rule.
    def GetAnalyticsModules(self, req):
        with state_lock:
            sens, cols, rows = motion[0], motion[1], motion[2]
        return ('<tan:GetAnalyticsModulesResponse>'
                '<tan:AnalyticsModule Name="OtherModule" Type="tt:ObjectCounter"><tt:Parameters>'
                '<tt:SimpleItem Name="Sensitivity" Value="1"/></tt:Parameters></tan:AnalyticsModule>'
                '<tan:AnalyticsModule Name="MyCellMotionModule" Type="vnd:CellMotionEngineX"><tt:Parameters>'
                '<tt:SimpleItem Name="Sensitivity" Value="%d"/><tt:ElementItem Name="Layout">'
                '<tt:CellLayout Columns="%d" Rows="%d"><tt:Transformation><tt:Translate x="-1.000000" y="-1.000000"/>'
                '<tt:Scale x="0.090909" y="0.111111"/></tt:Transformation></tt:CellLayout></tt:ElementItem>'
                '</tt:Parameters></tan:AnalyticsModule></tan:GetAnalyticsModulesResponse>' % (sens, cols, rows))

    def ModifyAnalyticsModules(self, req):
        return '<tan:ModifyAnalyticsModulesResponse/>'

    def GetRules(self, req):
        return ('<tan:GetRulesResponse><tan:Rule Name="MyMotionDetectorRule" Type="tt:CellMotionDetector">'
                '<tt:Parameters><tt:SimpleItem Name="MinCount" Value="5"/>'
                '<tt:SimpleItem Name="AlarmOnDelay" Value="1000"/><tt:SimpleItem Name="AlarmOffDelay" Value="2000"/>'
                '<tt:SimpleItem Name="ActiveCells" Value="%s"/></tt:Parameters></tan:Rule></tan:GetRulesResponse>'
                % config.active_cells)

    def ModifyRules(self, req):
        for el in req.iter():
            if local(el.tag) == "SimpleItem" and el.get("Name") == "ActiveCells":
                with state_lock:
                    config.active_cells = el.get("Value", "")
        return '<tan:ModifyRulesResponse/>'

    # Encoder configuration, Media (trt) and Media2 (tr2) under the same operation names.
    def GetVideoEncoderConfiguration(self, req):
        token = next((c.text for c in req if local(c.tag) == "ConfigurationToken"), "") or ""
        rate = ("<tt:FrameRateLimit>0</tt:FrameRateLimit><tt:EncodingInterval>0</tt:EncodingInterval>"
                if token == "VEC_0fps" else "<tt:FrameRateLimit>25</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval>")
        return ('<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token="%s"><tt:Name>enc</tt:Name>'
                '<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>1920</tt:Width>'
                '<tt:Height>1080</tt:Height></tt:Resolution><tt:Quality>%s</tt:Quality><tt:RateControl>%s'
                '<tt:BitrateLimit>4096</tt:BitrateLimit></tt:RateControl><tt:H264><tt:GovLength>50</tt:GovLength>'
                '<tt:H264Profile>High</tt:H264Profile></tt:H264><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type>'
                '<tt:IPv4Address>239.0.0.1</tt:IPv4Address></tt:Address><tt:Port>5000</tt:Port><tt:TTL>5</tt:TTL>'
                '<tt:AutoStart>false</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT60S</tt:SessionTimeout>'
                '</trt:Configuration></trt:GetVideoEncoderConfigurationResponse>' % (token, config.quality, rate))

    def SetVideoEncoderConfiguration(self, req):
        if "ver20/media" in req.tag and config.no_media2:
            return None
        if "ver20/media" in req.tag:
            return '<tr2:SetVideoEncoderConfigurationResponse/>'
        return '<trt:SetVideoEncoderConfigurationResponse/>'

    def GetVideoEncoderConfigurationOptions(self, req):
        if "ver20/media" in req.tag and config.no_media2:
            return None
        if "ver20/media" in req.tag:
            return ('<tr2:GetVideoEncoderConfigurationOptionsResponse>'
                    + ('<tr2:Options GovLengthRange="1 100" FrameRatesSupported="25 12.5 6.25" ProfilesSupported="Main">'
                       '<tt:Encoding>H265</tt:Encoding><tt:QualityRange><tt:Min>1</tt:Min><tt:Max>6</tt:Max></tt:QualityRange>'
                       '<tt:ResolutionsAvailable><tt:Width>1920</tt:Width><tt:Height>1080</tt:Height></tt:ResolutionsAvailable>'
                       '<tt:BitrateRange><tt:Min>32</tt:Min><tt:Max>8192</tt:Max></tt:BitrateRange></tr2:Options>')
                    + ('<tr2:Options GovLengthRange="1 60" FrameRatesSupported="15 10 5" ProfilesSupported="Main High">'
                       '<tt:Encoding>H264</tt:Encoding>'
                       '<tt:ResolutionsAvailable><tt:Width>640</tt:Width><tt:Height>360</tt:Height></tt:ResolutionsAvailable>'
                       '</tr2:Options>')
                    + ('<tr2:Options><tt:Encoding></tt:Encoding>'
                       '<tt:ResolutionsAvailable><tt:Width>320</tt:Width><tt:Height>240</tt:Height></tt:ResolutionsAvailable>'
                       '</tr2:Options>')
                    + '</tr2:GetVideoEncoderConfigurationOptionsResponse>')

        def resolutions():
            sizes = [(1920, 1080), (640, 360)] + [(320 + 16 * k, 240 + 8 * k) for k in range(config.resolutions - 2)]
            return "".join('<tt:ResolutionsAvailable><tt:Width>%d</tt:Width><tt:Height>%d</tt:Height>'
                           '</tt:ResolutionsAvailable>' % size for size in sizes[:config.resolutions])

        def rng(tag, a, b):
            return '<tt:%s><tt:Min>%d</tt:Min><tt:Max>%d</tt:Max></tt:%s>' % (tag, a, b, tag)
        return ('<trt:GetVideoEncoderConfigurationOptionsResponse><trt:Options>'
                + rng("QualityRange", config.quality_range[0], config.quality_range[1])
                + '<tt:JPEG>' + resolutions() + rng("FrameRateRange", 1, 15) + rng("EncodingIntervalRange", 1, 2) + '</tt:JPEG>'
                + '<tt:MPEG4>' + resolutions() + rng("GovLengthRange", 1, 30) + rng("FrameRateRange", 1, 20)
                + rng("EncodingIntervalRange", 1, 3) + '<tt:Mpeg4ProfilesSupported>SP</tt:Mpeg4ProfilesSupported>'
                '<tt:Mpeg4ProfilesSupported>ASP</tt:Mpeg4ProfilesSupported></tt:MPEG4>'
                + '<tt:H264>' + resolutions() + rng("GovLengthRange", 1, 150) + rng("FrameRateRange", 1, config.h264_rate_max)
                + rng("EncodingIntervalRange", 1, 4) + '<tt:H264ProfilesSupported>Baseline</tt:H264ProfilesSupported>'
                '<tt:H264ProfilesSupported>High</tt:H264ProfilesSupported></tt:H264>'
                + '<tt:Extension><tt:JPEG>' + resolutions() + rng("FrameRateRange", 1, 15) + rng("EncodingIntervalRange", 1, 2)
                + rng("BitrateRange", 64, 2048) + '</tt:JPEG><tt:H264>' + resolutions() + rng("GovLengthRange", 1, 150)
                + rng("FrameRateRange", 1, 25) + rng("EncodingIntervalRange", 1, 4)
                + '<tt:H264ProfilesSupported>High</tt:H264ProfilesSupported>'
                + ("" if config.h264_no_bitrate else rng("BitrateRange", 32, 16384))
                + '</tt:H264></tt:Extension></trt:Options></trt:GetVideoEncoderConfigurationOptionsResponse>')

    def GetAudioEncoderConfiguration(self, req):
        return ('<trt:GetAudioEncoderConfigurationResponse><trt:Configuration token="AEC_1"><tt:Name>audio</tt:Name>'
                '<tt:UseCount>3</tt:UseCount><tt:Encoding>AAC</tt:Encoding><tt:Bitrate>64</tt:Bitrate>'
                '<tt:SampleRate>16</tt:SampleRate><tt:Multicast><tt:Address><tt:Type>IPv4</tt:Type>'
                '<tt:IPv4Address>239.0.1.1</tt:IPv4Address></tt:Address><tt:Port>5002</tt:Port><tt:TTL>3</tt:TTL>'
                '<tt:AutoStart>false</tt:AutoStart></tt:Multicast><tt:SessionTimeout>PT60S</tt:SessionTimeout>'
                '</trt:Configuration></trt:GetAudioEncoderConfigurationResponse>')

    def SetAudioEncoderConfiguration(self, req):
        return '<trt:SetAudioEncoderConfigurationResponse/>'

    def GetAudioEncoderConfigurationOptions(self, req):
        if config.audio_options_empty:
            return ('<trt:GetAudioEncoderConfigurationOptionsResponse><trt:Options/>'
                    '</trt:GetAudioEncoderConfigurationOptionsResponse>')
        return ('<trt:GetAudioEncoderConfigurationOptionsResponse><trt:Options>'
                '<tt:Options><tt:Encoding>G711</tt:Encoding><tt:BitrateList><tt:Items>64</tt:Items></tt:BitrateList>'
                '<tt:SampleRateList><tt:Items>8</tt:Items></tt:SampleRateList></tt:Options>'
                '<tt:Options><tt:Encoding>AAC</tt:Encoding><tt:BitrateList><tt:Items>32</tt:Items><tt:Items>64</tt:Items>'
                '</tt:BitrateList><tt:SampleRateList><tt:Items>16</tt:Items><tt:Items>48</tt:Items></tt:SampleRateList>'
                '</tt:Options></trt:Options></trt:GetAudioEncoderConfigurationOptionsResponse>')

    def GetVideoEncoderConfigurations(self, req):
        if config.no_media2:
            return None
        return ('<tr2:GetVideoEncoderConfigurationsResponse>'
                '<tr2:Configurations token="VEC2_1" GovLength="60" Profile="Main10"><tt:Name>enc2</tt:Name>'
                '<tt:UseCount>2</tt:UseCount><tt:Encoding>H265</tt:Encoding><tt:Resolution><tt:Width>2560</tt:Width>'
                '<tt:Height>1440</tt:Height></tt:Resolution><tt:RateControl><tt:FrameRateLimit>12.5</tt:FrameRateLimit>'
                '<tt:BitrateLimit>6144</tt:BitrateLimit></tt:RateControl><tt:Quality>3.5</tt:Quality>'
                '</tr2:Configurations></tr2:GetVideoEncoderConfigurationsResponse>')

    def GetProfiles(self, req):
        return '<trt:GetProfilesResponse>%s</trt:GetProfilesResponse>' % "".join(
            self._profile(i) for i in range(1, config.profiles + 1))

    def GetStreamUri(self, req):
        token = next((c.text for c in req if local(c.tag) == "ProfileToken"), "")
        return ('<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>%s/%s</tt:Uri>'
                '<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>'
                '<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:GetStreamUriResponse>' % (config.stream_base, token))

    def GetSnapshotUri(self, req):
        token = next((c.text for c in req if local(c.tag) == "ProfileToken"), "")
        return ('<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>%s</tt:Uri>'
                '<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect><tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>'
                '<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:GetSnapshotUriResponse>' % (config.snapshot_uri % token))

    def SetSynchronizationPoint(self, req):
        return '<trt:SetSynchronizationPointResponse/>'

    def AddPTZConfiguration(self, req):
        return '<trt:AddPTZConfigurationResponse/>'

    # PTZ: one node with presets, tours and auxiliary commands; presets kept in memory.
    presets = None

    def _presets(self):
        if self.presets is None:
            self.presets = {"1": "Home", "2": "Gate"}
        return self.presets

    def GetConfiguration(self, req):
        limits = ""
        if config.ptz_limits:
            limits = ('<tt:DefaultContinuousPanTiltVelocitySpace>http://www.onvif.org/ver10/tptz/x'
                      '</tt:DefaultContinuousPanTiltVelocitySpace>'
                      '<tt:PanTiltLimits><tt:Range><tt:URI>http://www.onvif.org/ver10/tptz/x</tt:URI>'
                      '<tt:XRange><tt:Min>-0.5</tt:Min><tt:Max>0.5</tt:Max></tt:XRange>'
                      '<tt:YRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:YRange></tt:Range></tt:PanTiltLimits>'
                      '<tt:ZoomLimits><tt:Range><tt:URI>http://www.onvif.org/ver10/tptz/x</tt:URI>'
                      '<tt:XRange><tt:Min>0</tt:Min><tt:Max>0.5</tt:Max></tt:XRange></tt:Range></tt:ZoomLimits>')
        return ('<tptz:GetConfigurationResponse><tptz:PTZConfiguration token="PTZConf_1">'
                '<tt:Name>ptz</tt:Name><tt:UseCount>1</tt:UseCount><tt:NodeToken>Node_1</tt:NodeToken>%s'
                '</tptz:PTZConfiguration></tptz:GetConfigurationResponse>' % limits)

    def GetConfigurations(self, req):
        return ('<tptz:GetConfigurationsResponse><tptz:PTZConfiguration token="PTZConf_1"><tt:Name>ptz</tt:Name>'
                '<tt:UseCount>1</tt:UseCount><tt:NodeToken>Node_1</tt:NodeToken></tptz:PTZConfiguration>'
                '</tptz:GetConfigurationsResponse>')

    def GetConfigurationOptions(self, req):
        def space2(tag, xmin, xmax, ymin, ymax):
            return ('<tt:%s><tt:URI>http://www.onvif.org/ver10/tptz/x</tt:URI><tt:XRange><tt:Min>%g</tt:Min>'
                    '<tt:Max>%g</tt:Max></tt:XRange><tt:YRange><tt:Min>%g</tt:Min><tt:Max>%g</tt:Max></tt:YRange></tt:%s>'
                    % (tag, xmin, xmax, ymin, ymax, tag))

        def space1(tag, xmin, xmax):
            return ('<tt:%s><tt:URI>http://www.onvif.org/ver10/tptz/x</tt:URI><tt:XRange><tt:Min>%g</tt:Min>'
                    '<tt:Max>%g</tt:Max></tt:XRange></tt:%s>' % (tag, xmin, xmax, tag))
        if config.no_ptz_spaces:
            return ('<tptz:GetConfigurationOptionsResponse><tptz:PTZConfigurationOptions>'
                    '<tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT60S</tt:Max></tt:PTZTimeout>'
                    '</tptz:PTZConfigurationOptions></tptz:GetConfigurationOptionsResponse>')
        return ('<tptz:GetConfigurationOptionsResponse><tptz:PTZConfigurationOptions><tt:Spaces>'
                + space2("AbsolutePanTiltPositionSpace", -1, 1, -1, 1) + space1("AbsoluteZoomPositionSpace", 0, 1)
                + space2("ContinuousPanTiltVelocitySpace", -1, 1, -1, 1)
                + space1("ContinuousZoomVelocitySpace", -1, 1)
                + space1("PanTiltSpeedSpace", 0, 1) + space1("ZoomSpeedSpace", 0, 1)
                + '</tt:Spaces><tt:PTZTimeout><tt:Min>PT1S</tt:Min><tt:Max>PT60S</tt:Max></tt:PTZTimeout>'
                '</tptz:PTZConfigurationOptions></tptz:GetConfigurationOptionsResponse>')

    def GetNode(self, req):
        aux = "".join("<tt:AuxiliaryCommands>%s</tt:AuxiliaryCommands>" % a for a in config.aux.split(",") if a)
        return ('<tptz:GetNodeResponse><tptz:PTZNode token="Node_1"><tt:Name>node</tt:Name>'
                '<tt:SupportedPTZSpaces><tt:ContinuousPanTiltVelocitySpace><tt:URI>http://www.onvif.org/ver10/tptz/'
                'PanTiltSpaces/VelocityGenericSpace</tt:URI><tt:XRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:XRange>'
                '<tt:YRange><tt:Min>-1</tt:Min><tt:Max>1</tt:Max></tt:YRange></tt:ContinuousPanTiltVelocitySpace>'
                '</tt:SupportedPTZSpaces><tt:MaximumNumberOfPresets>128</tt:MaximumNumberOfPresets>'
                '<tt:HomeSupported>true</tt:HomeSupported>%s<tt:Extension><tt:SupportedPresetTour>'
                '<tt:MaximumNumberOfPresetTours>4</tt:MaximumNumberOfPresetTours></tt:SupportedPresetTour>'
                '</tt:Extension></tptz:PTZNode></tptz:GetNodeResponse>' % aux)

    def ContinuousMove(self, req):
        return '<tptz:ContinuousMoveResponse/>'

    def Stop(self, req):
        if "ver20/imaging" in req.tag:
            return '<timg:StopResponse/>'
        return '<tptz:StopResponse/>'

    def Move(self, req):
        return '<timg:MoveResponse/>'

    def GetMoveOptions(self, req):
        return ('<timg:GetMoveOptionsResponse><timg:MoveOptions><tt:Continuous><tt:Speed><tt:Min>-2</tt:Min>'
                '<tt:Max>2</tt:Max></tt:Speed></tt:Continuous></timg:MoveOptions></timg:GetMoveOptionsResponse>')

    def AbsoluteMove(self, req):
        return '<tptz:AbsoluteMoveResponse/>'

    def GetPresets(self, req):
        items = "".join('<tptz:Preset token="%s"><tt:Name>%s</tt:Name></tptz:Preset>' % (t, n)
                        for t, n in sorted(self._presets().items()))
        return '<tptz:GetPresetsResponse>%s<tptz:Preset><tt:Name>untokened</tt:Name></tptz:Preset></tptz:GetPresetsResponse>' % items

    def SetPreset(self, req):
        fields = {local(c.tag): (c.text or "") for c in req}
        if config.own_preset_tokens:
            token = fields.get("PresetToken")
            if token and token not in self._presets():
                return None
            if not token:
                token = "Pre_%d" % (40 + len(self._presets()))
            self._presets()[token] = fields.get("PresetName", "")
            return '<tptz:SetPresetResponse><tptz:PresetToken>%s</tptz:PresetToken></tptz:SetPresetResponse>' % token
        token = fields.get("PresetToken") or str(max([int(t) for t in self._presets()] + [0]) + 1)
        self._presets()[token] = fields.get("PresetName", "")
        return '<tptz:SetPresetResponse><tptz:PresetToken>%s</tptz:PresetToken></tptz:SetPresetResponse>' % token

    def RemovePreset(self, req):
        token = next((c.text for c in req if local(c.tag) == "PresetToken"), "")
        self._presets().pop(token, None)
        return '<tptz:RemovePresetResponse/>'

    # Preset tours: the camera names new tours Tour_<n>; writing an unknown token is refused.
    def GetPresetTours(self, req):
        with state_lock:
            items = "".join(
                '<tptz:PresetTour token="%s"><tt:Name>%s</tt:Name><tt:Status><tt:State>Idle</tt:State></tt:Status>'
                '<tt:AutoStart>%s</tt:AutoStart><tt:StartingCondition><tt:RecurringTime>2</tt:RecurringTime>'
                '<tt:RecurringDuration>PT1M30S</tt:RecurringDuration><tt:Direction>Backward</tt:Direction>'
                '</tt:StartingCondition><tt:TourSpot><tt:PresetDetail><tt:PresetToken>%s</tt:PresetToken>'
                '</tt:PresetDetail><tt:StayTime>PT1.5S</tt:StayTime></tt:TourSpot></tptz:PresetTour>'
                % (t, n, "true" if a else "false", p) for t, (n, a, p) in sorted(tours.items()))
        return '<tptz:GetPresetToursResponse>%s</tptz:GetPresetToursResponse>' % items

    def CreatePresetTour(self, req):
        with state_lock:
            token = "Tour_%d" % (20 + len(tours))
            tours[token] = ("", False, "")
        return '<tptz:CreatePresetTourResponse><tptz:PresetTourToken>%s</tptz:PresetTourToken></tptz:CreatePresetTourResponse>' % token

    def ModifyPresetTour(self, req):
        tour = next((el for el in req.iter() if local(el.tag) == "PresetTour"), None)
        token = tour.get("token") if tour is not None else None
        with state_lock:
            if token not in tours:
                return None
            name = next((el.text or "" for el in tour.iter() if local(el.tag) == "Name"), "")
            auto = next((el.text or "" for el in tour.iter() if local(el.tag) == "AutoStart"), "") == "true"
            first = next((el.text or "" for el in tour.iter() if local(el.tag) == "PresetToken"), "")
            tours[token] = (name, auto, first)
        return '<tptz:ModifyPresetTourResponse/>'

    def OperatePresetTour(self, req):
        return '<tptz:OperatePresetTourResponse/>'

    def RemovePresetTour(self, req):
        token = next((c.text for c in req if local(c.tag) == "PresetTourToken"), "")
        with state_lock:
            tours.pop(token, None)
        return '<tptz:RemovePresetTourResponse/>'

    def GotoPreset(self, req):
        return '<tptz:GotoPresetResponse/>'

    def SendAuxiliaryCommand(self, req):
        return '<tptz:SendAuxiliaryCommandResponse><tptz:AuxiliaryResponse>ok</tptz:AuxiliaryResponse></tptz:SendAuxiliaryCommandResponse>'


def description(source, data):
    return ('<tt:MessageDescription IsProperty="true"><tt:Source><tt:SimpleItemDescription Name="%s" '
            'Type="tt:ReferenceToken"/></tt:Source><tt:Data><tt:SimpleItemDescription Name="%s" Type="xs:boolean"/>'
            '</tt:Data></tt:MessageDescription>' % (source, data))


def topic(path, source, data, ns="tns1"):
    """Nested topic elements for a path like VideoSource/MotionAlarm."""
    parts = path.split("/")
    inner = description(source, data)
    for i, name in enumerate(reversed(parts)):
        attr = ' wstop:topic="true"' if i == 0 else ""
        inner = "<%s:%s%s>%s</%s:%s>" % (ns, name, attr, inner, ns, name)
    return inner


TOPIC_SETS = {
    "none": "",
    "normal": topic("RuleEngine/CellMotionDetector/Motion", "VideoSourceConfigurationToken", "IsMotion")
              + topic("Device/Trigger/DigitalInput", "InputToken", "LogicalState"),
    "hik": topic("VideoSource/MotionAlarm", "Source", "State")
           + topic("VideoAnalytics/MaskAlarm", "VideoSourceToken", "State")
           + topic("VideoSource/SignalLoss", "Source", "State")
           + topic("Device/Trigger/DigitalInput", "InputToken", "LogicalState")
           + topic("RuleEngine/CellMotionDetector/Motion", "VideoSourceConfigurationToken", "IsMotion"),
}


def notification_xml(t):
    """t: topic, source, state, source item name, state item name and, optionally, an
    ElementItem (name, text) written after the state item."""
    topic_text, source, state, source_name, state_name = t[:5]
    element = ""
    if len(t) > 5:
        element = '<tt:ElementItem Name="%s">%s</tt:ElementItem>' % (t[5][0], xml_escape(t[5][1]))
    return ('<wsnt:NotificationMessage><wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet">'
            '%s</wsnt:Topic><wsnt:Message><tt:Message UtcTime="2026-01-02T03:04:05Z" PropertyOperation="Changed">'
            '<tt:Source><tt:SimpleItem Name="%s" Value="%s"/></tt:Source>'
            '<tt:Data><tt:SimpleItem Name="%s" Value="%s"/>%s</tt:Data></tt:Message></wsnt:Message>'
            '</wsnt:NotificationMessage>' % (topic_text, source_name, source, state_name, state, element))


def push(consumer, message):
    """POSTs one Notify to a consumer address; answers the HTTP status, or 0."""
    m = re.match(r"http://([^:/]+):(\d+)(/.*)?$", consumer)
    if not m:
        return 0
    host, port, path = m.group(1), int(m.group(2)), m.group(3) or "/"
    body = envelope('<wsnt:Notify xmlns:tns1="http://www.onvif.org/ver10/topics">%s</wsnt:Notify>'
                    % notification_xml(message)).encode()
    head = ("POST %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
            "Content-Length: %d\r\nConnection: close\r\n\r\n" % (path, host, port, len(body))).encode()
    try:
        with socket.create_connection((host, port), timeout=10) as s:
            s.sendall(head + body)
            reply = b""
            while b"\r\n" not in reply:
                chunk = s.recv(4096)
                if not chunk:
                    break
                reply += chunk
    except OSError:
        return 0
    words = reply.split(b" ", 2)
    return int(words[1]) if len(words) > 1 and words[1].isdigit() else 0


def utc(t):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(t))


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def request_detail(op, body_el):
    """key=value texts of the request that the tests read back."""
    out = []
    for el in body_el.iter():
        name = local(el.tag)
        if name == "PresetTour" and el.get("token"):
            out.append("PresetTour.token=%s" % el.get("token"))
        elif name == "SimpleItem" and el.get("Name"):
            out.append("%s=%s" % (el.get("Name"), el.get("Value", "")))
        elif name in ("CellLayout", "AnalyticsModule", "Rule"):
            for k in ("Columns", "Rows", "Name", "Type"):
                if el.get(k) is not None:
                    out.append("%s.%s=%s" % (name, k, el.get(k).replace(" ", "%20")))
        elif name in ("Translate", "Scale"):
            for k in ("x", "y"):
                if el.get(k) is not None:
                    out.append("%s.%s=%s" % (name, k, el.get(k).replace(" ", "%20")))
        elif name == "Speed" and el.text and el.text.strip():
            out.append("Speed=%s" % el.text.strip())
        elif name in ("Brightness", "ColorSaturation", "Contrast", "Sharpness", "PlainText") and el.text:
            out.append("%s=%s" % (name, el.text.strip().replace(" ", "%20")))
    for el in body_el.iter():
        if local(el.tag) == "Configuration":
            for k in ("GovLength", "Profile"):
                if el.get(k) is not None:
                    out.append("%s=%s" % (k, el.get(k)))
    for el in body_el.iter():
        name = local(el.tag)
        if name in ("PanTilt", "Zoom"):
            parent = "Position" if any(local(p.tag) == "Position" and el in list(p) for p in body_el.iter()) else ""
            prefix = (parent + ".") if parent else ""
            for k in ("x", "y"):
                if el.get(k) is not None:
                    out.append("%s%s.%s=%s" % (prefix, name, k, el.get(k)))
            if el.text and el.text.strip():
                out.append("%s=%s" % (name, el.text.strip()))
        elif name in ("ProfileToken", "PresetToken", "Timeout", "Category", "Hour", "Year", "PresetName",
                      "AuxiliaryData", "NodeToken", "PTZConfigurationToken", "Address",
                      "InitialTerminationTime", "TerminationTime", "SearchToken", "RecordingToken",
                      "MaxMatches", "KeepAliveTime", "WaitTime", "MaxResults", "Stream", "Protocol",
                      "Encoding", "Width", "Height", "FrameRateLimit", "BitrateLimit", "EncodingInterval",
                      "H264Profile", "BitrateMode", "SessionTimeout", "ForcePersistence", "IPv4Address",
                      "Quality", "GovLength", "Bitrate", "SampleRate", "StayTime", "Operation", "PresetTourToken", "AutoStart",
                      "InterfaceToken", "PrefixLength", "DHCP", "FromDHCP", "ConfigurationToken",
                      "VideoSourceToken"):
            if el.text and el.text.strip():
                out.append("%s=%s" % (name, el.text.strip()))
            elif name in ("InitialTerminationTime", "TerminationTime"):
                out.append("%s=" % name)   # sent, but empty
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def peer_gone(self):
        readable, _, _ = select.select([self.connection], [], [], 0)
        if not readable:
            return False
        try:
            return self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def reply(self, status, text, extra=None):
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        for k, v in (extra or {}).items():
            for one in (v if isinstance(v, list) else [v]):
                self.send_header(k, one)
        self.close_connection = True
        try:
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass   # the client gave up on this request

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            root = ET.fromstring(raw)
        except ET.ParseError:
            self.reply(400, fault12("env:Sender", ["ter:WellFormed"]))
            return
        header = body = None
        for child in root:
            if local(child.tag) == "Header":
                header = child
            elif local(child.tag) == "Body":
                body = child
        if body is None or len(body) == 0:
            self.reply(400, fault12("env:Sender", ["ter:MissingAttr"]))
            return
        req = body[0]
        op = local(req.tag)
        verdict, created = check_wsse(header)
        if config.auth in ("digest", "both") and op not in UNAUTHENTICATED:
            verdict = "ok" if check_http_digest(self) else "bad"
        if config.auth == "basic" and op not in UNAUTHENTICATED:
            verdict = "bad"
        words = ["REQ", "%d" % int(device_now() * 1000), op, "auth=" + verdict]
        # The scheme of the HTTP Authorization header, and whether it carried the password
        # in a form anyone on the path can read.
        http_auth = self.headers.get("Authorization", "")
        words.append("http_auth=" + (http_auth.split(" ", 1)[0] or "none"))
        if http_auth.startswith("Basic "):
            try:
                plain = base64.b64decode(http_auth[6:].strip()).decode("utf-8", "replace")
            except ValueError:
                plain = ""
            words.append("basic_password=" + ("yes" if plain.endswith(":" + config.password) else "no"))
        if created:
            words.append("created=" + created)
        words.append("path=" + self.path)
        words.extend(request_detail(op, req))
        if header is not None:
            for el in header.iter():
                if local(el.tag) == "To" and el.text:
                    words.append("To=" + el.text.strip())
        say(" ".join(words))

        with state_lock:
            forced = pending.pop(op, None)
            if forced is None and op in failing:
                forced = ("http", "500")
        if forced and forced[0] == "hold":
            forced[1].wait()
            forced = None
        if forced:
            if forced[0] == "drop":
                self.close_connection = True   # no answer at all: the client sees the connection end
                return
            if forced[0] == "http":
                self.reply(int(forced[1]), "")
            elif forced[0] == "soap11":
                self.reply(500, fault11(forced[1]))
            else:
                self.reply(400 if "Sender" in forced[1] else 500, fault12(forced[1], forced[2]))
            return
        if op not in UNAUTHENTICATED and config.auth != "none":
            if config.auth in ("digest", "basic", "both") and verdict != "ok":
                nonce = base64.b64encode(os.urandom(12)).decode()
                challenges = []
                if config.auth in ("basic", "both"):
                    challenges.append('Basic realm="orvtest"')
                if config.auth in ("digest", "both"):
                    challenges.append('Digest realm="orvtest", qop="auth", nonce="%s", algorithm=MD5' % nonce)
                self.reply(401, "", {"WWW-Authenticate": challenges})
                return
            if config.auth == "wsse" and verdict != "ok":
                self.reply(400, fault12("env:Sender", ["ter:NotAuthorized"], "Sender not authorized"))
                return
        handler = getattr(self.server.device, op, None)
        current.handler = self
        answer = handler(req) if handler is not None else None
        if answer is None:
            self.reply(400, fault12("env:Sender", ["ter:ActionNotSupported"]))
            return
        self.reply(200, envelope(answer))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def commands():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        with state_lock:
            if words[0] == "fault" and words[2] == "soap12":
                pending[words[1]] = ("soap12", words[3], words[4:])
            elif words[0] == "fault":
                pending[words[1]] = ("soap11", words[3])
            elif words[0] == "http":
                pending[words[1]] = ("http", words[2])
            elif words[0] == "motion":
                motion[:] = [int(words[1]), int(words[2]), int(words[3])]
            elif words[0] == "drop":
                pending[words[1]] = ("drop",)
            elif words[0] == "hold":
                held[words[1]] = threading.Event()
                pending[words[1]] = ("hold", held[words[1]])
            elif words[0] == "release":
                if words[1] in held:
                    held.pop(words[1]).set()
            elif words[0] == "skew":
                config.skew = float(words[1])
            elif words[0] == "event":
                message = (words[1], words[2], words[3],
                           words[4] if len(words) > 4 else "Source", words[5] if len(words) > 5 else "State")
                consumers = list(subscribers.values())
                if not consumers:
                    events.append(message)
                    events_ready.notify_all()
            elif words[0] == "element_event":
                # element_event TOPIC SOURCE STATE ITEM_NAME ITEM_TEXT: the Data also holds an
                # ElementItem with that text.
                message = (words[1], words[2], words[3], "Source", "State", (words[4], words[5]))
                consumers = list(subscribers.values())
                if not consumers:
                    events.append(message)
                    events_ready.notify_all()
            elif words[0] == "bloat":
                config.bloat = (int(words[1]), int(words[2]))
            elif words[0] == "blank_xaddr":
                blank_xaddrs.add(words[1])
            elif words[0] == "fail":
                failing.add(words[1])
            elif words[0] == "heal":
                failing.discard(words[1])
            elif words[0] == "retoken":
                # The profiles come back under new tokens (a reconfigured camera).
                config.token_suffix = words[1]
            elif words[0] == "password":
                config.password = words[1]
        if words[0] in ("event", "element_event"):
            for consumer in consumers:
                say("PUSH %d" % push(consumer, message))
        say("OK")
    os._exit(0)


def main():
    global config
    p = argparse.ArgumentParser()
    p.add_argument("--user", default="admin")
    p.add_argument("--password", default="secret")
    p.add_argument("--skew", type=float, default=0.0, help="device clock minus the real clock, seconds")
    p.add_argument("--window", type=float, default=30.0, help="accepted distance of Created, seconds")
    p.add_argument("--auth", choices=("wsse", "digest", "basic", "both", "none"),
                   default="wsse",
                   help="basic: HTTP Basic only; both: Basic and Digest offered in one 401")
    p.add_argument("--tz", default="GMT+08:00")
    p.add_argument("--tz-seconds", type=int, default=28800)
    p.add_argument("--xaddr-host", default="127.0.0.1")
    p.add_argument("--manufacturer", default="Orvtest")
    p.add_argument("--profiles", type=int, default=3)
    p.add_argument("--recordings", default="",
                   help="TOKEN:FROM:TO,... recordings with one video track each (seconds since 1970)")
    p.add_argument("--endless-search", action="store_true", help="every result round answers Searching")
    p.add_argument("--replay-port", type=int, default=554)
    p.add_argument("--no-replay", action="store_true", help="the capabilities name no Replay service")
    p.add_argument("--no-ptz-spaces", action="store_true", help="the PTZ configuration options carry no Spaces")
    p.add_argument("--ptz-limits", action="store_true",
                   help="the PTZ configuration limits pan to -0.5..0.5 and zoom to 0..0.5")
    p.add_argument("--audio-options-empty", action="store_true", help="the audio options list is empty")
    p.add_argument("--active-cells", default="zwA=", help="the motion rule's ActiveCells (Base64 of PackBits)")
    p.add_argument("--own-preset-tokens", action="store_true",
                   help="SetPreset refuses unknown tokens; new presets get the device's own tokens")
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), help="serve HTTPS with this certificate and key")
    p.add_argument("--channels", type=int, default=1,
                   help="video sources the profiles are spread over, in turn")
    p.add_argument("--events", choices=("both", "notify", "pull", "none"), default="both",
                   help="which ways of delivering events the device offers")
    p.add_argument("--topics", choices=("none", "normal", "hik"), default="normal",
                   help="the topic set GetEventProperties answers")
    p.add_argument("--empty-source-token", action="store_true", help="the JPEG profiles name no SourceToken")
    p.add_argument("--stream-base", default="rtsp://10.9.8.7:554/stream",
                   help="stream addresses are this plus '/' and the profile token")
    p.add_argument("--snapshot-uri", default="http://10.9.8.7:8081/snap/%s.jpg",
                   help="the snapshot address; %%s stands for the profile token")
    p.add_argument("--aux", default="vnd:WiperControl|Off,tt:Wiper|On,vnd:IRLamp|Auto",
                   help="the PTZ node's auxiliary commands, comma-separated")
    p.add_argument("--audio", action="store_true", help="the profiles carry an audio encoder (AAC, 16 kHz)")
    p.add_argument("--analytics", action="store_true", help="the profiles carry a video analytics configuration")
    p.add_argument("--no-media2", action="store_true", help="the Media2 encoder calls are not supported")
    p.add_argument("--resolutions", type=int, default=2, help="resolutions each Media codec option lists")
    p.add_argument("--h264-rate-max", type=int, default=25, help="the Media H264 option's frame-rate maximum")
    p.add_argument("--h264-no-bitrate", action="store_true", help="the Media H264 option names no bit-rate range")
    p.add_argument("--quality-range", type=int, nargs=2, default=[1, 5], help="the Media options' quality range")
    p.add_argument("--quality", default="4", help="the Quality GetVideoEncoderConfiguration reports")
    p.add_argument("--osd-text", default="Gate 1", help="the text OSD's first text")
    p.add_argument("--interface-token", default="eth0", help="the network interface's token")
    p.add_argument("--mac", default="00:11:22:33:44:55", help="the network interface's hardware address")
    config = p.parse_args()
    osd_text[0] = config.osd_text
    config.bloat = (0, 0)
    config.token_suffix = ""
    config.recording_list = [(r.split(":")[0], int(r.split(":")[1]), int(r.split(":")[2]))
                             for r in config.recordings.split(",") if r]
    config.recording_list = [(r.split(":")[0], int(r.split(":")[1]), int(r.split(":")[2]))
                             for r in config.recordings.split(",") if r]
    srv = Server(("127.0.0.1", 0), Handler)
    srv.device = Device(srv.server_address[1])
    if config.tls:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(config.tls[0], config.tls[1])
        srv.socket = context.wrap_socket(srv.socket, server_side=True)
    say("PORT %d" % srv.server_address[1])
    threading.Thread(target=commands, daemon=True).start()
    srv.serve_forever()


if __name__ == "__main__":
    main()
