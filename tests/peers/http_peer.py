"""A real HTTP server on 127.0.0.1 for the tests: serves the files of a folder on an ephemeral
port, prints "PORT <n>" once it listens, and appends each requested path to a log file."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, log_path, **kwargs):
        self.log_path = log_path
        super().__init__(*args, **kwargs)

    def do_GET(self):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        super().do_GET()

    def log_message(self, format, *args):
        pass


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    handler = functools.partial(Handler, directory=root, log_path=log_path)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
