"""A GStreamer RTSP server on loopback for the RTSP session tests.

Serves one media file at rtsp://127.0.0.1:PORT/stream with the packetisation the test asks for,
optionally behind Basic, Digest or both authentication schemes. Prints "PORT n" once listening.

With --live it is a camera instead: one live pipeline (a moving ball, H.264, and a 1 kHz tone
in G.711 mu-law at 8 kHz), running from the server's start, shared by every client, which joins
it wherever it is (in the middle of a picture group). The tracks'
RTP clocks start at --video-rtp-offset and --audio-rtp-offset, the pictures come at --fps, and
either track may begin later than the other for a client (--video-delay-ms, --audio-delay-ms). For each
track the first packet's RTP time and the pipeline's running time of that packet are printed as
"SYNC video|audio <rtp time> <running time ns>": a track's RTP time is its running time at its
clock rate from there on, so a client can tell the instant of any packet.
"""
import argparse
import ctypes
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtp", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtp, GstRtsp, GstRtspServer  # noqa: E402


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--video", default="", help="Matroska file with H.264 or H.265 video")
    p.add_argument("--live", action="store_true", help="a live camera shared by its clients")
    p.add_argument("--fps", type=int, default=25)
    p.add_argument("--video-rtp-offset", type=int, default=-1, help="RTP time of the first picture (-1: random)")
    p.add_argument("--audio-rtp-offset", type=int, default=-1)
    p.add_argument("--video-delay-ms", type=int, default=0, help="the pictures begin this much after the sound")
    p.add_argument("--audio-delay-ms", type=int, default=0, help="the sound begins this much after the pictures")
    p.add_argument("--codec", default="h264", choices=["h264", "h265"])
    p.add_argument("--mtu", type=int, default=1400)
    p.add_argument("--config-interval", type=int, default=0)
    p.add_argument("--aggregate", default="none", choices=["none", "zero-latency", "max"])
    p.add_argument("--audio", default="", choices=["", "pcmu", "aac"])
    p.add_argument("--auth", default="none", choices=["none", "basic", "digest", "both"])
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--protocols", default="tcp", choices=["tcp", "udp", "all"])
    p.add_argument("--mount", default="/stream", help="the path the file is served at")
    a = p.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")

    if a.live:
        # A camera without its encoder is no camera: say which element is missing.
        for name in ("videotestsrc", "x264enc", "rtph264pay", "audiotestsrc", "mulawenc", "rtppcmupay"):
            if Gst.ElementFactory.find(name) is None:
                print("rtsp_server: the GStreamer element %s is missing (x264enc: gstreamer1.0-plugins-ugly)" % name,
                      file=sys.stderr, flush=True)
                sys.exit(1)
        launch = live_launch(a)
        start_camera(a)
    elif not a.video:
        p.error("--video or --live is needed")
    else:
        launch = file_launch(a)

    factory = CameraFactory() if a.live else GstRtspServer.RTSPMediaFactory()
    factory.set_launch(launch)
    factory.set_shared(a.live)
    if a.live:
        factory.connect("media-configure", print_sync)
    protocols = {"tcp": GstRtsp.RTSPLowerTrans.TCP,
                 "udp": GstRtsp.RTSPLowerTrans.UDP,
                 "all": GstRtsp.RTSPLowerTrans.TCP | GstRtsp.RTSPLowerTrans.UDP}[a.protocols]
    factory.set_protocols(protocols)
    configure_auth(a, server, factory)

    server.get_mount_points().add_factory(a.mount, factory)
    server.attach(None)
    print("PORT %d" % server.get_bound_port(), flush=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, lambda *x: (loop.quit(), False)[1])
    loop.run()


class CameraFactory(GstRtspServer.RTSPMediaFactory):
    """A camera has one encoder: every client of the mount shares one pipeline, whatever query
    (a profile token) its address carries."""

    def do_gen_key(self, url):
        return "camera"


CAMERA = {"pipeline": None, "clients": []}


def start_camera(a):
    # The camera's sources and encoders run on their own, from the server's start: the server
    # moves a shared pipeline back to its start at every PLAY (a flush), which would restart an
    # encoder inside it at a key frame; a camera keeps its picture groups, and a client joins
    # one in its middle. What the camera makes reaches each media through its appsrc elements.
    pipeline = Gst.parse_launch(
        "videotestsrc is-live=true pattern=ball ! video/x-raw,width=640,height=360,framerate=%d/1 ! "
        "x264enc tune=zerolatency key-int-max=25 bitrate=1000 ! "
        "video/x-h264,stream-format=byte-stream,alignment=au ! appsink name=video emit-signals=true sync=false "
        "audiotestsrc is-live=true wave=sine freq=1000 ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! "
        "appsink name=audio emit-signals=true sync=false" % a.fps)
    delay_ns = {"video": a.video_delay_ms * 1000000, "audio": a.audio_delay_ms * 1000000}

    def on_sample(sink, track):
        sample = sink.emit("pull-sample")
        # The camera's clock now (an encoder's times may carry an offset of their own).
        now = CAMERA["pipeline"].get_clock().get_time()
        other = "audio" if track == "video" else "video"
        for client in list(CAMERA["clients"]):
            # A track that begins later than the other waits for the other's first buffer and
            # then for its delay, on the camera's own clock.
            if client["first"][track] is None:
                if delay_ns[track] > 0:
                    start = client["first"][other]
                    if start is None or now < start + delay_ns[track]:
                        continue
                client["first"][track] = now
            buf = sample.get_buffer().copy()
            buf.pts = buf.dts = Gst.CLOCK_TIME_NONE
            client[track].emit("push-buffer", buf)
        return Gst.FlowReturn.OK

    CAMERA["pipeline"] = pipeline
    pipeline.get_by_name("video").connect("new-sample", on_sample, "video")
    pipeline.get_by_name("audio").connect("new-sample", on_sample, "audio")
    pipeline.set_state(Gst.State.PLAYING)


def live_launch(a):
    def offset(value):
        return "" if value < 0 else " timestamp-offset=%d" % value
    # Each buffer is stamped with the media's running time as it comes (do-timestamp); the
    # server's seek at PLAY is taken and goes nowhere (seekable, seek-data answered).
    video = ("appsrc name=cam_video is-live=true do-timestamp=true format=time stream-type=seekable "
             "caps=video/x-h264,stream-format=byte-stream,alignment=au ! "
             "rtph264pay name=pay0 pt=96 config-interval=1%s" % offset(a.video_rtp_offset))
    audio = ("appsrc name=cam_audio is-live=true do-timestamp=true format=time stream-type=seekable "
             "caps=audio/x-mulaw,rate=8000,channels=1 ! rtppcmupay name=pay1 pt=0%s" % offset(a.audio_rtp_offset))
    return "( %s %s )" % (video, audio)


def restart_sync(pad, info, state):
    # After a flush the running time starts again: the next packet's times are printed anew.
    if info.get_event().type == Gst.EventType.FLUSH_STOP:
        state["done"] = False
    return Gst.PadProbeReturn.OK


def print_sync(factory, media):
    element = media.get_element()
    video, audio = element.get_by_name("cam_video"), element.get_by_name("cam_audio")
    if video is not None and audio is not None:
        client = {"video": video, "audio": audio, "first": {"video": None, "audio": None}}

        def replay(pad, info):
            # The server's seek at PLAY starts the media anew: so does the later track's wait.
            if info.get_event().type == Gst.EventType.FLUSH_STOP:
                client["first"] = {"video": None, "audio": None}
            return Gst.PadProbeReturn.OK

        for src in (video, audio):
            src.connect("seek-data", lambda src, offset: True)
            src.get_static_pad("src").add_probe(Gst.PadProbeType.EVENT_FLUSH, replay)
        CAMERA["clients"].append(client)
    for name, track in (("pay0", "video"), ("pay1", "audio")):
        pay = element.get_by_name(name)
        if pay is None:
            continue
        pad = pay.get_static_pad("src")
        state = {"done": False}

        def probe(pad, info, track=track, state=state):
            if state["done"]:
                return Gst.PadProbeReturn.OK
            buf = info.get_buffer()
            ok, rtp = GstRtp.RTPBuffer.map(buf, Gst.MapFlags.READ)
            if not ok:
                return Gst.PadProbeReturn.OK
            ts = rtp.get_timestamp()
            rtp.unmap()
            segment = pad.get_sticky_event(Gst.EventType.SEGMENT, 0)
            running = buf.pts
            if segment is not None:
                running = segment.parse_segment().to_running_time(Gst.Format.TIME, buf.pts)
            state["done"] = True
            print("SYNC %s %d %d" % (track, ts, running), flush=True)
            return Gst.PadProbeReturn.OK

        pad.add_probe(Gst.PadProbeType.BUFFER, probe)
        pad.add_probe(Gst.PadProbeType.EVENT_FLUSH, restart_sync, state)


def file_launch(a):
    if a.codec == "h264":
        pay = "h264parse ! rtph264pay name=pay0 pt=96 mtu=%d config-interval=%d" % (a.mtu, a.config_interval)
        if a.aggregate != "none":
            pay += " aggregate-mode=%s" % a.aggregate
    else:
        pay = "h265parse ! rtph265pay name=pay0 pt=96 mtu=%d config-interval=%d" % (a.mtu, a.config_interval)
    launch = "( filesrc location=%s ! matroskademux name=d d.video_0 ! queue ! %s" % (a.video, pay)
    if a.audio == "pcmu":
        launch += " d.audio_0 ! queue ! decodebin ! audioconvert ! audioresample ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1 pt=0"
    elif a.audio == "aac":
        launch += " d.audio_0 ! queue ! aacparse ! rtpmp4gpay name=pay1 pt=97"
    launch += " )"
    return launch


def configure_auth(a, server, factory):
    if a.auth != "none":
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "user")
        methods = GstRtsp.RTSPAuthMethod.NONE
        if a.auth in ("basic", "both"):
            auth.add_basic(GstRtspServer.RTSPAuth.make_basic(a.user, a.password), token)
            methods |= GstRtsp.RTSPAuthMethod.BASIC
        if a.auth in ("digest", "both"):
            auth.add_digest(a.user, a.password, token)
            methods |= GstRtsp.RTSPAuthMethod.DIGEST
        if a.auth == "both":
            # The binding sees the method set as a plain enumeration; two schemes at once
            # go through the C function.
            lib = ctypes.CDLL("libgstrtspserver-1.0.so.0")
            lib.gst_rtsp_auth_set_supported_methods(ctypes.c_void_p(hash(auth)), ctypes.c_int(int(methods)))
        else:
            auth.set_supported_methods(methods)
        server.set_auth(auth)
        perms = GstRtspServer.RTSPPermissions()
        perms.add_permission_for_role("user", "media.factory.access", True)
        perms.add_permission_for_role("user", "media.factory.construct", True)
        factory.set_permissions(perms)


if __name__ == "__main__":
    main()
