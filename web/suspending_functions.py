#!/usr/bin/env python3
# Lists the functions of a page's module that can be on the stack when it suspends (Asyncify),
# for -sASYNCIFY_ONLY: only those are instrumented. Read from a build of the same module with its
# functions' names, mangled (wasm-ld --no-demangle), and from its JavaScript.
#
# A function can be on the stack at a suspension when it calls, directly or through others, an
# import that suspends: an EM_ASYNC_JS function (its JavaScript is __asyncjs__NAME) or one of
# emscripten's own. Where emscripten's analysis takes every indirect call as one that may reach
# any function, this one takes a call through the table as one that reaches the functions of the
# table of the call's type (the engine traps on any other), and a call of a constant slot as a
# call of that slot's function. invoke_* imports (C++ exceptions) call the table's function their
# first argument names, the same way. No other import calls back into the module.
#
#   suspending_functions.py MODULE.wasm MODULE.js LIST
# writes the names to LIST, one a line; characters emcc reads otherwise in such a list become
# wildcards.
import sys

# emscripten's imports that suspend (emcc.py, DEFAULT_ASYNCIFY_IMPORTS), by their names in C.
EMSCRIPTEN_SUSPENDING = ('emscripten_sleep', 'emscripten_wget', 'emscripten_wget_data',
                         'emscripten_idb_load', 'emscripten_idb_store', 'emscripten_idb_delete',
                         'emscripten_idb_exists', 'emscripten_idb_load_blob',
                         'emscripten_idb_store_blob', 'SDL_Delay', 'emscripten_scan_registers',
                         'emscripten_lazy_load_code', 'emscripten_fiber_swap', 'fd_sync',
                         '__wasi_fd_sync', '_emval_await', '_dlopen_js')

VALUE_TYPES = {0x7f: 'i32', 0x7e: 'i64', 0x7d: 'f32', 0x7c: 'f64', 0x7b: 'v128', 0x70: 'funcref',
               0x6f: 'externref'}


def leb(data, at):
    """A LEB128 number's bits, their count, its last byte, and where it ends."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if byte < 0x80:
            return value, shift, byte, at


def uleb(data, at):
    value, _, _, at = leb(data, at)
    return value, at


def sleb(data, at):
    value, shift, last, at = leb(data, at)
    return (value - (1 << shift) if last & 0x40 else value), at


class Module:
    """The parts of a wasm module the call graph needs."""

    def __init__(self, data):
        self.types = []      # (params, results)
        self.imports = []    # (module, field, type index) of the imported functions
        self.functions = []  # type index of each defined function
        self.bodies = []
        self.table = {}      # slot: function index
        self.names = {}      # function index: name
        if data[:4] != b'\0asm':
            raise SystemExit('not a wasm module')
        at = 8
        while at < len(data):
            section = data[at]
            size, at = uleb(data, at + 1)
            getattr(self, f'_section{section}', lambda data: None)(data[at:at + size])
            at += size

    def _section0(self, data):
        length, at = uleb(data, 0)
        if data[at:at + length] != b'name':
            return
        at += length
        while at < len(data):
            kind = data[at]
            size, at = uleb(data, at + 1)
            if kind == 1:
                count, sub = uleb(data, at)
                for _ in range(count):
                    index, sub = uleb(data, sub)
                    length, sub = uleb(data, sub)
                    self.names[index] = data[sub:sub + length].decode('utf-8', 'replace')
                    sub += length
            at += size

    def _section1(self, data):
        count, at = uleb(data, 0)
        for _ in range(count):
            if data[at] != 0x60:
                raise SystemExit('a type other than a function type')
            types = []
            at += 1
            for _ in range(2):
                length, at = uleb(data, at)
                types.append(tuple(VALUE_TYPES[b] for b in data[at:at + length]))
                at += length
            self.types.append(tuple(types))

    def _section2(self, data):
        count, at = uleb(data, 0)
        for _ in range(count):
            names = []
            for _ in range(2):
                length, at = uleb(data, at)
                names.append(data[at:at + length].decode())
                at += length
            kind = data[at]
            at += 1
            if kind == 0:
                index, at = uleb(data, at)
                self.imports.append((names[0], names[1], index))
            elif kind in (1, 2):  # table, memory: their limits
                at += kind == 1
                flags, at = uleb(data, at)
                _, at = uleb(data, at)
                if flags & 1:
                    _, at = uleb(data, at)
            elif kind == 3:  # global
                at += 2
            else:
                raise SystemExit(f'import of kind {kind}')

    def _section3(self, data):
        count, at = uleb(data, 0)
        for _ in range(count):
            index, at = uleb(data, at)
            self.functions.append(index)

    def _section9(self, data):
        count, at = uleb(data, 0)
        for _ in range(count):
            flags, at = uleb(data, at)
            if flags not in (0, 2):
                raise SystemExit(f'an element segment of kind {flags}')
            if flags == 2:
                _, at = uleb(data, at)  # the table
            if data[at] != 0x41:
                raise SystemExit('an element segment at no constant offset')
            offset, at = sleb(data, at + 1)
            at += 1  # end
            if flags == 2:
                at += 1  # element kind
            length, at = uleb(data, at)
            for slot in range(offset, offset + length):
                self.table[slot], at = uleb(data, at)

    def _section10(self, data):
        count, at = uleb(data, 0)
        for _ in range(count):
            size, at = uleb(data, at)
            self.bodies.append(data[at:at + size])
            at += size

    def type_of(self, function):
        if function < len(self.imports):
            return self.types[self.imports[function][2]]
        return self.types[self.functions[function - len(self.imports)]]


# Operands taken and values given by the instructions that only compute.
def _arity(op):
    if 0x28 <= op <= 0x35 or op in (0x45, 0x50) or 0x67 <= op <= 0x69 or 0x79 <= op <= 0x7b \
            or 0x8b <= op <= 0x91 or 0x99 <= op <= 0x9f or 0xa7 <= op <= 0xc4:
        return 1, 1
    if 0x36 <= op <= 0x3e:
        return 2, 0
    if 0x46 <= op <= 0x4f or 0x51 <= op <= 0x66 or 0x6a <= op <= 0x78 or 0x7c <= op <= 0x8a \
            or 0x92 <= op <= 0x98 or 0xa0 <= op <= 0xa6:
        return 2, 1
    return None


def calls(module, body):
    """The calls of a function body: ('call', function, None) and ('table', type, slot), the slot
    where a constant names it, else None; an invoke_* import call gives both."""
    found = []
    count, at = uleb(body, 0)
    for _ in range(count):
        _, at = uleb(body, at)
        at += 1
    # What is known of the operand stack: the constant each i32.const left, None for the rest.
    # Forgotten at every block boundary and branch, which only loses constants.
    stack = []

    def take(n):
        del stack[max(0, len(stack) - n):]

    while at < len(body):
        op = body[at]
        at += 1
        if op in (0x02, 0x03, 0x04):  # block, loop, if
            if body[at] == 0x40 or body[at] in VALUE_TYPES:
                at += 1
            else:
                _, at = sleb(body, at)
            stack = []
        elif op in (0x00, 0x05, 0x0b, 0x0f):  # unreachable, else, end, return
            stack = []
        elif op == 0x01:  # nop
            pass
        elif op == 0x0c:  # br
            _, at = uleb(body, at)
            stack = []
        elif op == 0x0d:  # br_if
            _, at = uleb(body, at)
            take(1)
        elif op == 0x0e:  # br_table
            length, at = uleb(body, at)
            for _ in range(length + 1):
                _, at = uleb(body, at)
            stack = []
        elif op == 0x10:  # call
            function, at = uleb(body, at)
            params, results = module.type_of(function)
            if function < len(module.imports) and module.imports[function][1].startswith('invoke_'):
                signature = module.imports[function][1][len('invoke_'):]
                letters = {'v': None, 'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}
                called = (tuple(letters[c] for c in signature[1:]),
                          () if signature[0] == 'v' else (letters[signature[0]],))
                slot = stack[-len(params)] if len(stack) >= len(params) else None
                found.append(('table', called, slot))
            found.append(('call', function, None))
            take(len(params))
            stack += [None] * len(results)
        elif op == 0x11:  # call_indirect
            index, at = uleb(body, at)
            _, at = uleb(body, at)
            params, results = module.types[index]
            found.append(('table', module.types[index], stack[-1] if stack else None))
            take(len(params) + 1)
            stack += [None] * len(results)
        elif op == 0x1a:  # drop
            take(1)
        elif op == 0x1b:  # select
            take(3)
            stack.append(None)
        elif op == 0x1c:  # typed select
            length, at = uleb(body, at)
            at += length
            take(3)
            stack.append(None)
        elif op in (0x20, 0x23):  # local.get, global.get
            _, at = uleb(body, at)
            stack.append(None)
        elif op in (0x21, 0x24):  # local.set, global.set
            _, at = uleb(body, at)
            take(1)
        elif op == 0x22:  # local.tee
            _, at = uleb(body, at)
            take(1)
            stack.append(None)
        elif 0x28 <= op <= 0x3e:  # memory access
            _, at = uleb(body, at)
            _, at = uleb(body, at)
            taken, given = _arity(op)
            take(taken)
            stack += [None] * given
        elif op in (0x3f, 0x40):  # memory.size, memory.grow
            at += 1
            take(op - 0x3f)
            stack.append(None)
        elif op == 0x41:
            value, at = sleb(body, at)
            stack.append(value)
        elif op == 0x42:
            _, at = sleb(body, at)
            stack.append(None)
        elif op in (0x43, 0x44):
            at += 4 if op == 0x43 else 8
            stack.append(None)
        elif op == 0xfc:
            sub, at = uleb(body, at)
            if sub <= 7:  # saturating truncations
                take(1)
                stack.append(None)
            elif sub in (8, 10, 11):  # memory.init, memory.copy, memory.fill
                if sub == 8:
                    _, at = uleb(body, at)
                at += 2 if sub == 10 else 1
                take(3)
            elif sub == 9:  # data.drop
                _, at = uleb(body, at)
            else:
                raise SystemExit(f'instruction 0xfc {sub}')
        else:
            arity = _arity(op)
            if arity is None:
                raise SystemExit(f'instruction {op:#x}')
            take(arity[0])
            stack += [None] * arity[1]
    return found


def suspending(module, suspending_imports):
    imported = len(module.imports)
    by_type = {}
    for slot, function in module.table.items():
        by_type.setdefault(module.type_of(function), set()).add(function)
    callers = {}
    for index, body in enumerate(module.bodies):
        caller = imported + index
        for kind, what, slot in calls(module, body):
            if kind == 'call':
                targets = {what}
            elif slot is not None and slot in module.table:
                targets = {module.table[slot]}
            else:
                targets = by_type.get(what, set())
            for target in targets:
                callers.setdefault(target, set()).add(caller)
    roots = [i for i in range(imported) if module.names.get(i) in suspending_imports]
    found, work = set(), list(roots)
    while work:
        for caller in callers.get(work.pop(), ()):
            if caller not in found:
                found.add(caller)
                work.append(caller)
    return roots, found


def main():
    if len(sys.argv) != 4:
        raise SystemExit('usage: suspending_functions.py MODULE.wasm MODULE.js LIST')
    with open(sys.argv[1], 'rb') as wasm:
        module = Module(wasm.read())
    with open(sys.argv[2]) as js:
        glue = js.read()
    imports = [module.names.get(i, '') for i in range(len(module.imports))]
    async_js = {name for name in imports if name and f'__asyncjs__{name}' in glue}
    roots, found = suspending(module, async_js | set(EMSCRIPTEN_SUSPENDING))
    if not roots:
        raise SystemExit(f'{sys.argv[1]}: no import that suspends')
    missing = [f for f in found if f not in module.names]
    if missing:
        raise SystemExit(f'{sys.argv[1]}: functions without names')
    # emcc reads '.', '#' and '?' in such a list as ' ', '&' and ','; a wildcard matches them.
    names = sorted(module.names[f].translate(str.maketrans('.#?', '***')) for f in found)
    with open(sys.argv[3], 'w') as out:
        out.write(''.join(name + '\n' for name in names))


if __name__ == '__main__':
    main()
