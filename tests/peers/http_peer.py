"""A real HTTP server on 127.0.0.1 for the tests: serves the files of a folder on an ephemeral
port, prints "PORT <n>" once it listens, and appends each requested path to a log file.

A path named in the answers file (JSON, read on every request) is answered as it says instead:
  status           the status code (200)
  body             the body, base64
  generated_bytes  a body of this many bytes `fill`, made while sending
  fill             the byte of a generated body ("0")
  declare_length   send Content-Length (true); without it the body ends with the connection
  delay_seconds    wait this long before answering at all
  seconds_per_byte send the body one byte at a time, this long apart
  count_from       the body is this number plus the number of earlier requests of the path
                   (a version file that changes at every request)
  location         a Location header (a redirect, with status 302)

A POST is logged and answered as a GET of its path, its body read and dropped.
"""
import base64
import functools
import http.server
import json
import os
import sys
import threading
import time

_answered = {}
_answered_lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, log_path, answers_path, **kwargs):
        self.log_path = log_path
        self.answers_path = answers_path
        super().__init__(*args, **kwargs)

    def do_GET(self):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        answer = self.answer_for(self.path)
        if answer is None:
            super().do_GET()
            return
        try:
            self.send_answer(answer)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up, as it should with a host like this

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.do_GET()

    def answer_for(self, path):
        if self.answers_path is None or not os.path.exists(self.answers_path):
            return None
        with open(self.answers_path, encoding="utf-8") as answers:
            return json.load(answers).get(path)

    def send_answer(self, answer):
        time.sleep(answer.get("delay_seconds", 0))
        body = base64.b64decode(answer.get("body", ""))
        if "count_from" in answer:
            with _answered_lock:
                earlier = _answered.get(self.path, 0)
                _answered[self.path] = earlier + 1
            body = str(answer["count_from"] + earlier).encode("ascii")
        generated = answer.get("generated_bytes", 0)
        length = generated if generated else len(body)
        self.send_response(answer.get("status", 200))
        self.send_header("Content-Type", "text/plain")
        if "location" in answer:
            self.send_header("Location", answer["location"])
        if answer.get("declare_length", True):
            self.send_header("Content-Length", str(length))
        self.end_headers()
        pause = answer.get("seconds_per_byte", 0)
        if generated:
            chunk = answer.get("fill", "0").encode("latin-1") * 65536
            left = generated
            while left > 0:
                self.wfile.write(chunk[:left])
                left -= min(left, len(chunk))
        elif pause:
            for byte in body:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(pause)
        else:
            self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    answers_path = sys.argv[3] if len(sys.argv) > 3 else None
    handler = functools.partial(Handler, directory=root, log_path=log_path,
                                answers_path=answers_path)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
