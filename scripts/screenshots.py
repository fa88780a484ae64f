#!/usr/bin/env python3
"""Remakes the sample's screenshots in docs/images/ through its own automation server.

The sample runs headless on a free loopback port at half its usual size; the
script drives it as a test driver does (one JSON command per send, each reply
read to its end marker "vuroend") and saves the PNGs that its "getscreenshot"
command returns:

  docs/images/sample-main.png     the main screen
  docs/images/sample-buttons.png  the button screen after two presses

usage: scripts/screenshots.py [SAMPLE]
SAMPLE defaults to build/release/samples/VuroEngineVaruzoSample, which
`make run` builds (or: cmake --build build/release --target VuroEngineVaruzoSample).
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
END = b"vuroend"
PNG_END = b"\0\0\0\0IEND\xaeB`\x82"
SIZE = "375x667"


class Driver:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)

    def command(self, name, *args):
        self.sock.sendall(json.dumps({"name": name, "args": list(args)}).encode())
        reply = b""
        while True:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError(f"the sample closed the connection during {name}")
            reply += chunk
            if not reply.endswith(END):
                continue
            body = reply[: -len(END)]
            # A PNG may hold the marker's bytes; it is whole when it ends with IEND.
            if name == "getscreenshot" and body.startswith(b"\x89PNG"):
                if body.endswith(PNG_END):
                    return body
                continue
            # The page source of "getsrc" is bare XML.
            if name == "getsrc" and body.startswith(b"<VaruzoUAT>"):
                if body.endswith(b"</VaruzoUAT>"):
                    return body.decode()
                continue
            try:
                return json.loads(body)
            except ValueError:
                continue

    def wait_for(self, name, timeout=10.0):
        """The handle of the element named so, once it is staged and stands still."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            reply = self.command("getelementbyname", name, "")
            if reply["status"] == 0:
                handle = reply["value"]["ELEMENT"]
                where = self.command("elementlocation", handle).get("value")
                if where == last:
                    return handle
                last = where
            time.sleep(0.1)
        raise RuntimeError(f"{name} did not appear")

    def screenshot(self, path):
        # The screen's title fades in over 250 ms once its buttons stand still,
        # and the frame-statistics overlay shows averages of the last frames.
        time.sleep(2)
        png = self.command("getscreenshot")
        if not png.startswith(b"\x89PNG"):
            raise RuntimeError(f"no screenshot: {png}")
        with open(path, "wb") as f:
            f.write(png)
        print(f"{os.path.relpath(path, ROOT)}: {len(png)} bytes")


def main():
    sample = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/samples/VuroEngineVaruzoSample")
    if not os.access(sample, os.X_OK):
        sys.exit(f"{sample} is missing: build it with make run, or "
                 "cmake --build build/release --target VuroEngineVaruzoSample")
    images = os.path.join(ROOT, "docs/images")
    os.makedirs(images, exist_ok=True)
    process = subprocess.Popen([sample, "--headless", "--automation-port", "0", "--size", SIZE],
                               stderr=subprocess.PIPE, text=True)
    try:
        port = None
        for line in process.stderr:
            match = re.search(r"did start on port (\d+)", line)
            if match:
                port = int(match.group(1))
                break
        if port is None:
            sys.exit("the sample ended before its automation server started")
        # The rest of its log is read on, so that the sample never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
        driver = Driver(port)
        driver.wait_for("Buttons")
        driver.screenshot(os.path.join(images, "sample-main.png"))
        driver.command("click", driver.wait_for("Buttons"))
        push = driver.wait_for("PushButton")
        for _ in range(2):
            driver.command("click", push)
            time.sleep(0.3)
        driver.screenshot(os.path.join(images, "sample-buttons.png"))
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)


if __name__ == "__main__":
    main()
