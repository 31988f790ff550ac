// The page around the game: the stage's size, the fullscreen button, the
// folders the game runs in, and the HTML dialog and message boxes the
// program's dialog manager asks for (platform/web/dialog.cpp, msgbox.cpp).
'use strict';

(function () {
  const area = document.getElementById('area');
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const status = document.getElementById('status');
  const effects = ['j.wav', 'b.wav', 'y.wav'];

  // The stage is the frame's 4:3 box, as large as the area holds, in whole
  // device pixels: the canvas has as many pixels as the box shows, and the
  // game averages its frame into them as a desktop window of that size does.
  const page = {};
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const r = area.getBoundingClientRect();
    const w = Math.floor(r.width * ratio), h = Math.floor(r.height * ratio);
    // A multiple of 4 wide, so the box is exactly 4:3 in whole pixels.
    let cw = Math.floor(Math.min(w, h * 4 / 3) / 4) * 4;
    if (cw < 4) cw = 640;
    const ch = cw * 3 / 4;
    Object.assign(stage.style, {
      width: cw / ratio + 'px', height: ch / ratio + 'px',
      left: Math.max(0, Math.floor((w - cw) / 2)) / ratio + 'px', top: Math.max(0, Math.floor((h - ch) / 2)) / ratio + 'px',
    });
    overlay.style.transform = 'scale(' + cw / ratio / 640 + ')';
    if (cw === page.canvasWidth && ch === page.canvasHeight) return;
    page.canvasWidth = cw;
    page.canvasHeight = ch;
    if (window.Module && Module._pageCanvasResized) Module._pageCanvasResized();
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  // Moved to a screen of another pixel ratio, the window need not resize.
  (function watchRatio() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  })();
  fit();
  // The game's F11 and Alt+Enter come here too (platform/web/window_fullscreen.cpp).
  page.setFullscreen = (on) => {
    if (!on) document.exitFullscreen().catch(() => {});
    else area.requestFullscreen().catch(() => {});
  };
  document.getElementById('fullscreen').addEventListener('click', () => page.setFullscreen(!document.fullscreenElement));
  // Keys reach the game while its canvas has the focus.
  canvas.addEventListener('pointerdown', () => canvas.focus());

  // ---- the dialog ----
  let dialog = null;

  // Code page 932 bytes of a text, -1 when a character has no form there
  // (cp932_sizes.js, made from the C library's converter with the game's
  // own table). Asked here, not of the program, which may be asleep.
  let sizes = null;
  function cp932Bytes(text) {
    if (!sizes) sizes = Uint8Array.from(atob(window.cp932Sizes || ''), (c) => c.charCodeAt(0));
    let total = 0;
    for (const ch of text) {
      const cp = ch.codePointAt(0);
      const n = cp < 65536 && sizes.length ? (sizes[cp >> 2] >> ((cp & 3) * 2)) & 3 : 0;
      if (n === 0) return -1;
      total += n;
    }
    return total;
  }

  function commandOf(id) {
    if (!dialog) return;
    if (dialog.waiting) {
      const resolve = dialog.waiting;
      dialog.waiting = null;
      resolve(id);
    } else {
      dialog.queued.push(id);
    }
  }

  function focusIndex(index) {
    dialog.focus = index;
    if (index < 0) dialog.box.focus();
    else dialog.items[index].element.focus();
  }

  // Next or previous tab stop in template order; from the dialog itself the
  // first or the last, as the desktop's dialog manager does.
  function tabFocus(backwards) {
    const n = dialog.items.length;
    let at = dialog.focus;
    for (let step = 0; step < n; ++step) {
      if (at < 0) at = backwards ? n - 1 : 0;
      else at = (at + (backwards ? n - 1 : 1)) % n;
      if (dialog.items[at].tabStop) return focusIndex(at);
    }
  }

  function onDialogKey(e) {
    if (e.isComposing || e.keyCode === 229) return;  // the input method's own keys
    const focused = dialog.focus >= 0 ? dialog.items[dialog.focus] : null;
    if (e.key === 'Tab') {
      e.preventDefault();
      tabFocus(e.shiftKey);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (!e.repeat) commandOf(focused && focused.kind === 1 ? focused.id : dialog.defaultId);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      // Marked as the Escape key, which the dialog procedure tells from a click.
      if (!e.repeat) commandOf(2 | 1 << 16);
    }
    e.stopPropagation();
  }

  Object.assign(page, {
    dialogOpen(title, x, y, w, h, centred) {
      const box = document.createElement('div');
      box.className = 'box dialog';
      box.tabIndex = -1;
      // Caption and frame included, over the middle of the 640x480 picture.
      if (centred) x = Math.round((640 - w - 4) / 2), y = Math.round((480 - h - 22) / 2);
      box.style.left = x + 'px';
      box.style.top = y + 'px';
      box.style.width = w + 4 + 'px';
      const caption = document.createElement('div');
      caption.className = 'caption';
      caption.textContent = title;
      const client = document.createElement('form');
      client.className = 'client';
      client.style.width = w + 'px';
      client.style.height = h + 'px';
      client.addEventListener('submit', (e) => e.preventDefault());
      box.append(caption, client);
      box.addEventListener('keydown', onDialogKey);
      box.addEventListener('focusin', (e) => {
        const i = dialog.items.findIndex((item) => item.element === e.target);
        dialog.focus = i;
      });
      dialog = { box, client, items: [], focus: -1, defaultId: 1, queued: [], waiting: null };
    },
    dialogItem(id, kind, tabStop, isDefault, readOnly, x, y, w, h, text) {
      let element;
      if (kind === 1) {
        element = document.createElement('button');
        element.type = 'button';
        element.textContent = text;
        if (isDefault) element.classList.add('default'), (dialog.defaultId = id);
        element.addEventListener('click', () => commandOf(id));
      } else if (kind === 2) {
        element = document.createElement('input');
        element.type = 'text';
        element.value = text;
        element.readOnly = !!readOnly;
        element.spellcheck = false;
        element.autocomplete = 'off';
      } else {
        element = document.createElement('div');
        element.className = 'label';
        element.textContent = text;
      }
      element.classList.add('item');
      if (id >= 0) element.dataset.id = id;
      // Tab is the dialog's own (template order), not the browser's.
      if (kind) element.tabIndex = -1;
      Object.assign(element.style, { left: x + 'px', top: y + 'px', width: w + 'px', height: h + 'px' });
      dialog.client.append(element);
      dialog.items.push({ id, kind, tabStop: !!tabStop, element });
    },
    dialogShow() {
      overlay.append(dialog.box);
      focusIndex(dialog.focus);
    },
    dialogClose() {
      if (dialog) dialog.box.remove();
      dialog = null;
      canvas.focus();
    },
    dialogFind(id) {
      return dialog ? dialog.items.find((item) => item.id === id) : undefined;
    },
    dialogSetText(id, text) {
      const item = page.dialogFind(id);
      if (!item) return 0;
      if (item.kind === 2) {
        item.element.value = text;
        if (item.setKept) item.setKept(text);
      }
      else item.element.textContent = text;
      return 1;
    },
    dialogText(id) {
      const item = page.dialogFind(id);
      if (!item) return null;
      return item.kind === 2 ? item.element.value : item.element.textContent;
    },
    // Typing or pasting past maxBytes of code page 932, or a character it
    // cannot hold, is refused: the field keeps what it had. While the input
    // method composes, the check waits for what it commits.
    dialogLimit(id, maxBytes) {
      const item = page.dialogFind(id);
      if (!item || item.kind !== 2) return 0;
      const input = item.element;
      let kept = input.value;
      const check = () => {
        const bytes = cp932Bytes(input.value);
        if (bytes < 0 || bytes > maxBytes) {
          const caret = Math.max(0, (input.selectionStart || 0) - (input.value.length - kept.length));
          input.value = kept;
          input.setSelectionRange(caret, caret);
        } else {
          kept = input.value;
        }
      };
      input.addEventListener('input', (e) => { if (!e.isComposing) check(); });
      input.addEventListener('compositionend', check);
      item.setKept = (v) => { kept = v; };
      return 1;
    },
    dialogFocus(id) {
      if (!dialog) return;
      const index = id < 0 ? -1 : dialog.items.findIndex((item) => item.id === id);
      dialog.focus = index;
      if (dialog.box.isConnected) focusIndex(index);
    },
    dialogFocused() {
      return dialog && dialog.focus >= 0 ? dialog.items[dialog.focus].id : -1;
    },
    dialogNext() {
      if (!dialog) return Promise.resolve(-1);
      if (dialog.queued.length) return Promise.resolve(dialog.queued.shift());
      return new Promise((resolve) => (dialog.waiting = resolve));
    },

    // ---- message boxes ----
    messageBox(text, caption) {
      return new Promise((resolve) => {
        const box = document.createElement('div');
        box.className = 'box message';
        box.setAttribute('role', 'alertdialog');
        const title = document.createElement('div');
        title.className = 'caption';
        title.textContent = caption || '\u00a0';
        const p = document.createElement('p');
        p.textContent = text;
        const ok = document.createElement('button');
        ok.type = 'button';
        ok.textContent = 'OK';
        const done = () => {
          box.remove();
          if (dialog) focusIndex(dialog.focus);
          else canvas.focus();
          resolve();
        };
        ok.addEventListener('click', done);
        box.addEventListener('keydown', (e) => {
          e.stopPropagation();
          if (e.key === 'Enter' || e.key === 'Escape') e.preventDefault(), done();
        });
        box.append(title, p, ok);
        overlay.append(box);
        ok.focus();
      });
    },

    gameEnded(code) {
      status.textContent = code === 0 ? 'The game has ended. Reload the page to play again.'
                                      : 'The game could not start (' + code + ').';
    },
  });
  window.nubiloPage = page;

  // ---- the folders: /play is the working folder; "NB.dat" and replays/
  // in it lead into /save, kept in IndexedDB for this origin. ----
  function syncFrom(fs, populate) {
    return new Promise((resolve) => fs.syncfs(populate, (err) => resolve(!err)));
  }

  async function start() {
    const FS = Module.FS;
    FS.mkdir('/save');
    FS.mount(Module.IDBFS, {}, '/save');
    await syncFrom(FS, true);
    try { FS.mkdir('/save/replays'); } catch (e) {}
    FS.mkdir('/play');
    for (const name of effects) FS.symlink('/game/' + name, '/play/' + name);
    FS.symlink('/save/NB.dat', '/play/NB.dat');
    FS.symlink('/save/replays', '/play/replays');
    FS.chdir('/play');
    // What the game writes reaches the browser's storage within a second.
    let syncing = false;
    setInterval(async () => {
      if (syncing) return;
      syncing = true;
      await syncFrom(FS, false);
      syncing = false;
    }, 500);
    // And once more as the page goes away (best effort: the browser may not wait).
    window.addEventListener('pagehide', () => FS.syncfs(false, () => {}));
    const args = ['--scale', '2'];
    const replay = new URLSearchParams(location.search).get('replay');
    if (replay) {
      // Only recordings of this origin.
      const url = new URL(replay, location.href);
      if (url.origin !== location.origin) return page.gameEnded(2);
      const response = await fetch(url, { cache: 'no-store' }).catch(() => null);
      if (!response || !response.ok) {
        status.textContent = 'The recording could not be loaded.';
        return;
      }
      FS.writeFile('/play/watch.replay', new Uint8Array(await response.arrayBuffer()));
      args.push('--replay', '/play/watch.replay');
    }
    status.textContent = '';
    canvas.focus();
    Module.callMain(args);
  }

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { start(); },
  };
})();
