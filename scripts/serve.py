#!/usr/bin/env python3
"""Serves the page's build folder: to this machine, or with --host 0.0.0.0 to the machines of a
class, printing the address to type. A port in use or an address the machine does not have is
one line in German and English and status 1."""
import argparse
import errno
import functools
import http.server
import socket
import sys

# The types browsers need for the page's files (a module's code must come as application/wasm).
TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # Browsers ask again each time, so that a new build is seen at once.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def address_for_others():
    """This machine's address on the network others reach it by (no packet is sent)."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.connect(('192.0.2.1', 9))
            return probe.getsockname()[0]
    except OSError:
        return socket.gethostname()


def refusal(error, host, port):
    """The one line for a server that cannot listen."""
    if error.errno == errno.EADDRINUSE:
        return (f'Port {port} ist schon belegt / port {port} is already in use: '
                f'make serve PORT={port + 1}')
    if error.errno == errno.EACCES:
        return (f'Port {port} ist nicht erlaubt / port {port} is not allowed: '
                f'make serve PORT=8000')
    unknown = (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT)
    if error.errno in unknown or isinstance(error, socket.gaierror):
        return (f'Diesen Rechner gibt es unter {host} nicht / this machine has no address {host}: '
                f'make serve HOST=0.0.0.0')
    return f'Der Webserver startet nicht / the web server does not start: {error.strerror or error}'


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('folder')
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except (OSError, OverflowError) as error:
        if isinstance(error, OverflowError):
            error = OSError(errno.EINVAL, str(error))
        print(f'make serve: {refusal(error, args.host, args.port)}', file=sys.stderr)
        return 1
    shown = address_for_others() if args.host in ('0.0.0.0', '::') else args.host
    if shown in ('127.0.0.1', '::1'):
        shown = 'localhost'
    print(f'Die Schulprogramme / the suite: http://{shown}:{args.port}/ '
          '(Strg-C beendet / Ctrl-C ends the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
