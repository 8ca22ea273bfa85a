// `make serve` and its server (scripts/serve.py): the address to type for a class, the types the
// page's files need, and a port in use or an address the machine lacks as one German and English
// line and status 1.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {createServer} from 'node:http';
import {join} from 'node:path';
import {describe, test} from 'node:test';

import {buildDir, sourceDir} from './browser.mjs';

const server = join(sourceDir, 'scripts/serve.py');

// A port nothing listens on, and one a server of ours holds.
function freePort() {
  return new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => done(port));
    });
  });
}
function busyPort() {
  return new Promise((done) => {
    const holder = createServer().listen(0, '127.0.0.1', () => done(holder));
  });
}

describe('make serve', () => {
  test('for a class it listens on every address and prints the one to type', async () => {
    const port = await freePort();
    const child = spawn('python3', [server, '--host', '0.0.0.0', '--port', String(port), buildDir]);
    try {
      const line = await new Promise((done, fail) => {
        child.stdout.once('data', (data) => done(String(data)));
        child.once('exit', (status) => fail(new Error(`ended with ${status}`)));
      });
      const address = line.match(/^Die Schulprogramme \/ the suite: (http:\/\/([^/:]+):(\d+)\/) /);
      assert.ok(address, line);
      assert.equal(Number(address[3]), port);
      assert.notEqual(address[2], 'localhost', 'an address the other machines reach');
      for (const [file, type] of [['', 'text/html'], ['schulprog.wasm', 'application/wasm'],
        ['manifest.webmanifest', 'application/manifest+json'], ['sw.js', 'text/javascript']]) {
        const response = await fetch(`http://127.0.0.1:${port}/${file}`);
        assert.equal(response.status, 200, file);
        assert.ok(response.headers.get('content-type').startsWith(type), `${file}: ${response.headers.get('content-type')}`);
      }
    } finally {
      child.kill('SIGINT');
    }
  });

  for (const {name, args, says} of [
    {name: 'a port in use', args: (port) => ['--port', String(port)],
      says: (port) => `make serve: Port ${port} ist schon belegt / port ${port} is already in use: make serve PORT=${port + 1}`},
    {name: 'an address the machine lacks', args: (port) => ['--host', '192.0.2.7', '--port', String(port)],
      says: () => 'make serve: Diesen Rechner gibt es unter 192.0.2.7 nicht / this machine has no address 192.0.2.7: make serve HOST=0.0.0.0'},
  ]) {
    test(`${name} is one line in German and English and status 1`, async () => {
      const holder = await busyPort();
      const {port} = holder.address();
      try {
        const run = spawnSync('python3', [server, ...args(port), buildDir], {encoding: 'utf8', timeout: 10000});
        assert.equal(run.status, 1);
        assert.equal(run.stdout, '');
        assert.equal(run.stderr, `${says(port)}\n`);
      } finally {
        holder.close();
      }
    });
  }

  test('through make: the same line, no traceback', async () => {
    const holder = await busyPort();
    const {port} = holder.address();
    try {
      const run = spawnSync('make', ['-s', 'serve', `PORT=${port}`], {cwd: sourceDir, encoding: 'utf8', timeout: 300000});
      assert.notEqual(run.status, 0);
      const lines = run.stderr.split('\n');
      assert.equal(lines.filter((l) => l.startsWith('make serve: ')).length, 1, run.stderr);
      assert.ok(lines.includes(`make serve: Port ${port} ist schon belegt / port ${port} is already in use: make serve PORT=${port + 1}`), run.stderr);
      assert.doesNotMatch(run.stdout + run.stderr, /Traceback/);
    } finally {
      holder.close();
    }
  });
});
