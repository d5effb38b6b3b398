"""A GStreamer RTSP server on loopback for the RTSP session tests.

Serves one media file at rtsp://127.0.0.1:PORT/stream with the packetisation the test asks for,
optionally behind Basic, Digest or both authentication schemes. Prints "PORT n" once listening.
"""
import argparse
import ctypes
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--video", required=True, help="Matroska file with H.264 or H.265 video")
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

    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(launch)
    factory.set_shared(False)
    protocols = {"tcp": GstRtsp.RTSPLowerTrans.TCP,
                 "udp": GstRtsp.RTSPLowerTrans.UDP,
                 "all": GstRtsp.RTSPLowerTrans.TCP | GstRtsp.RTSPLowerTrans.UDP}[a.protocols]
    factory.set_protocols(protocols)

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

    server.get_mount_points().add_factory(a.mount, factory)
    server.attach(None)
    print("PORT %d" % server.get_bound_port(), flush=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, lambda *x: (loop.quit(), False)[1])
    loop.run()


if __name__ == "__main__":
    main()
