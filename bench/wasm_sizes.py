#!/usr/bin/env python3
# Where the bytes of the page's module go: its sections, raw and gzip -9 each, and its largest
# functions, read from the build of the module with its functions' names (web/CMakeLists.txt).
#   wasm_sizes.py MODULE.wasm [COUNT]
import gzip
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from suspending_functions import Module, uleb  # noqa: E402

SECTIONS = {0: 'custom', 1: 'type', 2: 'import', 3: 'function', 4: 'table', 5: 'memory',
            6: 'global', 7: 'export', 8: 'start', 9: 'element', 10: 'code', 11: 'data',
            12: 'data count'}


def sections(data):
    at = 8
    while at < len(data):
        section = data[at]
        size, start = uleb(data, at + 1)
        name = SECTIONS.get(section, str(section))
        if section == 0:
            length, where = uleb(data, start)
            name = data[where:where + length].decode()
        yield name, data[start:start + size]
        at = start + size


def demangled(names):
    if not shutil.which('c++filt'):
        return names
    out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else names


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit('usage: wasm_sizes.py MODULE.wasm [COUNT]')
    with open(sys.argv[1], 'rb') as wasm:
        data = wasm.read()
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 25
    print(f'{os.path.basename(sys.argv[1])}: {len(data)} bytes, '
          f'{len(gzip.compress(data, 9))} gzip (with its names)')
    for name, body in sections(data):
        print(f'  {name:<10} {len(body):8} bytes {len(gzip.compress(body, 9)):8} gzip')
    module = Module(data)
    imported = len(module.imports)
    largest = sorted(range(len(module.bodies)), key=lambda i: -len(module.bodies[i]))[:count]
    names = demangled([module.names.get(imported + i, f'function {imported + i}')
                       for i in largest])
    print(f'the largest of its {len(module.bodies)} functions:')
    for i, name in zip(largest, names):
        print(f'  {len(module.bodies[i]):7} {name[:110]}')


if __name__ == '__main__':
    main()
