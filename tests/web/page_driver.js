// Opens the web page in headless Chromium and reports what it shows: serves
// a directory of the page on localhost (and a second one under /t/), drives
// the browser through its DevTools protocol over a pipe, waits until the
// page says its script has run out, and writes the canvas and the files the
// page offered for download.
//
//   node page_driver.js --root DIR --page 'kwat.html?script=t/keys.txt'
//        [--extra DIR] [--put FILE] [--keys 'z o S-Backspace Enter'] [--leave yes]
//        [--canvas OUT] [--downloads DIR --expect N] [--timeout SECONDS]
//
// --put gives FILE to the page's file picker once the script has run out.
// --keys then types keys into the page as the user would (a character, or a
// key's name as the browser has it, S- for Shift held; text:TEXT as an
// input method would commit it), clicks in the
// canvas (click, rclick: the first takes the pointer) and moves the mouse
// (move:DX,DY, in the page's pixels) and waits until the editor is idle
// again; it prints the page's title then, and the frequencies of the
// tones the page has played. --leave then leaves the page and
// prints "leave: asked" when the page asked whether to, else "leave: not
// asked". OUT gets "W H\n" and the canvas's RGBA bytes. Status 0 when
// everything asked for came, 1 otherwise (the reason on stderr).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const opts = { timeout: 60, expect: 0 };
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
opts.timeout = Number(opts.timeout);
opts.expect = Number(opts.expect);

function fail(why) {
  process.stderr.write('page_driver: ' + why + '\n');
  process.exit(1);
}
if (!opts.root || !opts.page) fail('needs --root and --page');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve() {
  const server = http.createServer((req, res) => {
    let url = decodeURIComponent(req.url.split('?')[0]);
    let base = opts.root;
    if (url.startsWith('/t/') && opts.extra) {
      base = opts.extra;
      url = url.substring(2);
    }
    const file = path.join(base, path.normalize(url));
    if (!file.startsWith(path.resolve(base))) {
      res.writeHead(403);
      return res.end();
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        return res.end();
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The DevTools protocol over --remote-debugging-pipe: JSON messages ended
// by a NUL byte, commands on the browser's fd 3, answers and events on fd 4.
class Browser {
  constructor(profile) {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + profile, '--remote-debugging-pipe', 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.proc = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});  // the browser's own chatter
    this.proc.on('error', (e) => fail('cannot start chromium: ' + e.message));
    this.proc.on('exit', (code) => { if (!this.closing) fail('chromium ended (' + code + ')'); });
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buf = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      let end;
      while ((end = buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(buf.subarray(0, end).toString());
        buf = buf.subarray(end + 1);
        if (msg.id && this.waiting.has(msg.id)) {
          const { resolve, reject } = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          if (msg.error) reject(new Error(JSON.stringify(msg.error)));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
  // Resolves once the browser has ended, so that its profile can go.
  close() {
    this.closing = true;
    const ended = new Promise((resolve) => this.proc.on('exit', resolve));
    this.send('Browser.close').catch(() => {});
    return ended;
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kw-chromium-'));
  const browser = new Browser(profile);
  const timer = setTimeout(() => fail('timed out after ' + opts.timeout + ' s'), opts.timeout * 1000);
  const downloads = [];
  browser.listeners.push((msg) => {
    if (msg.method === 'Browser.downloadWillBegin') downloads.push({ guid: msg.params.guid, name: msg.params.suggestedFilename });
    if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') {
      const d = downloads.find((x) => x.guid === msg.params.guid);
      if (d) d.done = true;
    }
    if (msg.method === 'Runtime.consoleAPICalled')
      process.stderr.write('page: ' + msg.params.args.map((a) => a.value).join(' ') + '\n');
    if (msg.method === 'Runtime.exceptionThrown')
      process.stderr.write('page exception: ' + JSON.stringify(msg.params.exceptionDetails) + '\n');
  });
  if (opts.downloads) {
    fs.mkdirSync(opts.downloads, { recursive: true });
    await browser.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: path.resolve(opts.downloads), eventsEnabled: true });
  }
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => browser.send(method, params, sessionId);
  await page('Runtime.enable');
  await page('Page.enable');
  // Every tone the page starts, by its frequency.
  await page('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.kwTones = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function () {
      window.kwTones.push(this.frequency.value);
      return start.apply(this, arguments);
    };` });
  const port = server.address().port;
  await page('Page.navigate', { url: 'http://127.0.0.1:' + port + '/' + opts.page });
  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(JSON.stringify(r.exceptionDetails));
    return r.result.value;
  };
  while (!(await evaluate("!!document.getElementById('script-done')"))) await sleep(100);
  if (opts.put) {
    const { root } = await page('DOM.getDocument');
    const { nodeId } = await page('DOM.querySelector', { nodeId: root.nodeId, selector: '#files' });
    await page('DOM.setFileInputFiles', { nodeId, files: [path.resolve(opts.put)] });
    while (!(await evaluate("document.getElementById('notice').textContent.startsWith('In the editor')")))
      await sleep(100);
  }
  const idle = async () => {
    let calm = 0;
    while (calm < 3) {
      calm = (await evaluate('Module.kwIdle === true')) ? calm + 1 : 0;
      await sleep(100);
    }
  };
  if (opts.keys) {
    let mouse = null;
    for (let k of opts.keys.split(/\s+/).filter(Boolean)) {
      const move = /^move:(-?\d+),(-?\d+)$/.exec(k);
      if (move || k === 'click' || k === 'rclick') {
        if (!mouse)
          mouse = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
            return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) }; })()`);
        if (move) {
          mouse.x += Number(move[1]);
          mouse.y += Number(move[2]);
          await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: mouse.x, y: mouse.y });
        } else {
          const button = k === 'click' ? 'left' : 'right';
          for (const type of ['mousePressed', 'mouseReleased'])
            await page('Input.dispatchMouseEvent', { type, x: mouse.x, y: mouse.y, button, clickCount: 1 });
        }
        await idle();
        continue;
      }
      if (k.startsWith('text:')) {
        // Composed text comes once the field it is for is open.
        await idle();
        await page('Input.insertText', { text: k.substring(5) });
        continue;
      }
      const shift = k.startsWith('S-');
      if (shift) k = k.substring(2);
      const ev = { key: k, code: k, modifiers: shift ? 8 : 0 };
      if (k.length === 1) {
        ev.text = k;
        ev.code = /[a-z]/i.test(k) ? 'Key' + k.toUpperCase() : /[0-9]/.test(k) ? 'Digit' + k : '';
      }
      await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyDown' }, ev));
      await page('Input.dispatchKeyEvent', Object.assign({ type: 'keyUp' }, ev, { text: undefined }));
    }
    // Idle: the editor waits for events, and has no more to take.
    await idle();
    process.stdout.write('title: ' + (await evaluate('document.title')) + '\n');
    process.stdout.write('tones: ' + (await evaluate("window.kwTones.join(' ')")) + '\n');
  }
  if (opts.canvas) {
    const shot = await evaluate(`(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return { w: c.width, h: c.height, data: btoa(s) };
    })()`);
    fs.writeFileSync(opts.canvas, Buffer.concat([Buffer.from(shot.w + ' ' + shot.h + '\n'), Buffer.from(shot.data, 'base64')]));
  }
  if (opts.downloads) {
    while (downloads.filter((d) => d.done).length < opts.expect) await sleep(100);
    await sleep(200);  // a download that was not asked for would come now
    // allowAndName saves each download under its GUID; give it its name.
    for (const d of downloads.filter((x) => x.done))
      fs.renameSync(path.join(opts.downloads, d.guid), path.join(opts.downloads, d.name));
    if (downloads.length !== opts.expect)
      fail('expected ' + opts.expect + ' downloads, the page offered ' + downloads.map((d) => d.name).join(', '));
  }
  if (opts.leave) {
    let asked = false;
    browser.listeners.push((msg) => {
      if (msg.method === 'Page.javascriptDialogOpening' && msg.params.type === 'beforeunload') {
        asked = true;
        page('Page.handleJavaScriptDialog', { accept: true });
      }
    });
    await page('Page.navigate', { url: 'about:blank' });
    process.stdout.write('leave: ' + (asked ? 'asked' : 'not asked') + '\n');
  }
  clearTimeout(timer);
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

main().catch((e) => fail(e.stack || String(e)));
