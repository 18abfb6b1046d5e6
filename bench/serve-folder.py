#!/usr/bin/env python3
"""A plain web server on 127.0.0.1 for one folder, for the benchmarks; prints its port on its
first line. Usage: serve-folder.py FOLDER"""
import functools
import http.server
import sys


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
