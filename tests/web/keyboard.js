// Drives headless Chromium over the DevTools protocol (on a pipe, no network) through a page
// of buttons as a user would: the Tab key, the mouse over and on each button, and the
// accessibility tree. Prints one JSON document:
//   tabs:   per Tab press, the focused element's class, whether it matches :focus-visible,
//           and its background (the element's or its ::before's, whichever has an image)
//   mouse:  per button (a.b, span.b), its background at rest, hovered, pressed, and at rest
//           again after the click (the click may have focused it)
//   boxes:  per button its box (left top width height)
//   links:  per link of the accessibility tree its name and whether it is disabled
// Usage: node keyboard.js CHROMIUM PAGE_URL TABS
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [chromiumPath, pageUrl, tabText] = process.argv.slice(2);
const tabs = Number(tabText || '0');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brevin-cdp-'));
const browser = spawn(chromiumPath, [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-sync',
  '--disable-background-networking', '--disable-component-update', '--hide-scrollbars',
  '--remote-debugging-pipe', '--allow-file-access-from-files', '--force-device-scale-factor=1',
  '--user-data-dir=' + profile, '--window-size=1200,400', 'about:blank',
], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });

const toBrowser = browser.stdio[3], fromBrowser = browser.stdio[4];
let nextId = 1, buffer = '';
const waiting = new Map(), listeners = [];
fromBrowser.on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else {
      listeners.forEach((listener) => listener(message));
    }
  }
});
function send(method, params, sessionId) {
  const id = nextId++;
  const message = { id, method, params: params || {} };
  if (sessionId) message.sessionId = sessionId;
  toBrowser.write(JSON.stringify(message) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}
function event(name) {
  return new Promise((resolve) => listeners.push((m) => { if (m.method === name) resolve(m); }));
}

// The background the user sees of an element: its own, or its ::before's where that draws
// the image (a drop shadow's room).
const kPageScript = `
window.brevinLook = function (e) {
  var own = getComputedStyle(e), before = getComputedStyle(e, '::before');
  var s = before.backgroundImage !== 'none' ? before : own;
  return s.backgroundImage + ' @ ' + s.backgroundPosition;
};
window.brevinButtons = function () {
  return Array.prototype.slice.call(document.querySelectorAll('.b'));
};`;

async function main() {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  await page('Page.enable');
  const loaded = event('Page.loadEventFired');
  await page('Page.navigate', { url: pageUrl });
  await loaded;
  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    return r.result.value;
  };
  await evaluate(kPageScript + '; true');
  // Every image loaded before anything is looked at.
  await evaluate(`Promise.all(Array.prototype.map.call(document.images, function (i) {
    return i.decode().catch(function () {}); })).then(function () { return true; })`);

  const out = { tabs: [], mouse: [], boxes: [], links: [] };
  const key = async (type) => page('Input.dispatchKeyEvent',
    { type, key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9 });
  for (let i = 0; i < tabs; ++i) {
    await key('rawKeyDown');
    await key('keyUp');
    out.tabs.push(await evaluate(`(function () {
      var e = document.activeElement;
      return { className: e.className || e.tagName, focusVisible: e.matches(':focus-visible'),
               look: brevinLook(e) };
    })()`));
  }

  out.boxes = await evaluate(`brevinButtons().map(function (e) {
    var b = e.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height].join(' ');
  })`);
  const count = await evaluate('brevinButtons().length');
  const mouse = (type, x, y) => page('Input.dispatchMouseEvent',
    { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
  for (let i = 0; i < count; ++i) {
    const [x, y] = await evaluate(`(function () {
      var b = brevinButtons()[${i}].getBoundingClientRect();
      return [b.left + b.width / 2, b.top + b.height / 2];
    })()`);
    const look = () => evaluate(`brevinLook(brevinButtons()[${i}])`);
    await mouse('mouseMoved', 1190, 390);
    const rest = await look();
    await mouse('mouseMoved', x, y);
    const hover = await look();
    await mouse('mousePressed', x, y);
    const pressed = await look();
    await mouse('mouseReleased', x, y);
    await mouse('mouseMoved', 1190, 390);
    const after = await look();
    const className = await evaluate(`brevinButtons()[${i}].className`);
    out.mouse.push({ className, rest, hover, pressed, after });
    // Back to the page, without the click's focus.
    await evaluate('document.activeElement && document.activeElement.blur(); true');
  }

  await page('Accessibility.enable');
  const { nodes } = await page('Accessibility.getFullAXTree');
  for (const node of nodes) {
    if (!node.role || node.role.value !== 'link') continue;
    const disabled = (node.properties || []).some((p) => p.name === 'disabled' && p.value.value);
    out.links.push({ name: node.name ? node.name.value : '', disabled });
  }
  process.stdout.write(JSON.stringify(out));
}

// The browser is closed as a user closes it, so that it and its helper processes are done
// with the profile before it goes (killed after a while if it does not close).
function finish(code) {
  process.exitCode = code;
  const timer = setTimeout(() => browser.kill('SIGKILL'), 10000);
  browser.on('exit', () => {
    clearTimeout(timer);
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      process.stderr.write('the browser profile ' + profile + ' stays: ' + error.message + '\n');
    }
  });
  send('Browser.close').catch(() => browser.kill());
}

main().then(() => finish(0), (error) => {
  process.stderr.write(String((error && error.stack) || error) + '\n');
  finish(1);
});
