// The page: which program runs (?title or ?reader), its canvas, its keys,
// the reader's folder in the browser's storage, and the page's states:
// choosing, loading, running, ended and error (body's data-state).
'use strict';

(function () {
  // The page's way to its first frame, in the browser's performance
  // timeline (performance.getEntriesByType('mark')), for anyone timing it.
  performance.mark('quorel-page');
  const programs = {
    title: {
      script: 'title.js',
      preload: ['title.wasm'],
      loading: 'Loading the title screen...',
      help: 'Esc ends the title while the scene is drawn; after the lettering any key ends it.',
      ended: 'The title screen has ended.',
      storage: false,
    },
    reader: {
      script: 'reader.js',
      preload: ['reader.wasm', 'reader.data'],
      loading: 'Loading the book...',
      help: 'PgDn PgUp, Down Up, Home End to move; F1 options; F2 go to page; F3 search, ' +
        'F4 with case; F5-F8 colours, F9 saves them; F10 bookmark, F11 removes it; Esc ends. ' +
        'Ctrl with a function key is that key.',
      ended: 'The reader has ended.',
      storage: true,
    },
  };
  // Keys the browser keeps for itself whatever the page does.
  const browserKeeps = 'Your browser keeps Ctrl+W, Ctrl+T, Ctrl+N, Ctrl+Tab, Alt+F4 and its other ' +
    'Ctrl shortcuts, F11 in some browsers (use Ctrl+F11), and Esc in full screen (it leaves full ' +
    'screen first). Alt+Enter: full screen.';
  // The PC's keyboard buffer held 15 keys; more are dropped as they come.
  const kTypeAhead = 15;
  const kShift = 1, kCtrl = 2, kAlt = 4;
  const storageFolder = '/reader';

  const body = document.body;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const stateText = document.getElementById('state-text');
  const startAgain = document.getElementById('start-again');
  const context = canvas.getContext('2d', { alpha: false });

  const name = location.search.replace(/^\?/, '');
  const program = Object.prototype.hasOwnProperty.call(programs, name) ? programs[name] : null;

  // What the page shows: state, text, and whether it can start again.
  function setState(state, text) {
    body.dataset.state = state;
    stateText.textContent = text;
    startAgain.hidden = !(state === 'ended' || state === 'error');
  }

  function fail(text) {
    if (body.dataset.state === 'error') return;
    setState('error', text);
  }

  // The program's frames, at the frame's own size, and the picture drawn
  // from them in the canvas. `page` is also what the browser tests read.
  const page = {
    frameCanvas: document.createElement('canvas'),
    repeatCanvas: document.createElement('canvas'),
    frameImage: null,
    frameShown: false,
    navigationToFirstFrameMs: null,
    mainStartedMs: null,
    lastFrameMs: null,
    frames: 0,
    keys: [],
    waker: null,
    wakeTimer: null,
    layoutBuffer: 0,
    storageReady: false,
    syncing: false,
    syncAgain: false,
    status: null,

    openCanvas(width, height, title) {
      this.frameCanvas.width = width;
      this.frameCanvas.height = height;
      this.frameImage = new ImageData(width, height);
      document.title = title + ': Lanterns Beyond the Still Lake';
    },

    showFrame(heap, at) {
      const image = this.frameImage;
      image.data.set(heap.subarray(at, at + image.data.length));
      this.frameCanvas.getContext('2d').putImageData(image, 0, 0);
      this.frameShown = true;
      this.frames += 1;
      this.lastFrameMs = performance.now();
      if (this.navigationToFirstFrameMs === null) this.navigationToFirstFrameMs = this.lastFrameMs;
      paint();
    },

    // The last picture stays in the canvas.
    closeCanvas() {},

    canvasSize() {
      fitCanvas();
      return [canvas.width, canvas.height];
    },

    takeKey() {
      return this.keys.shift() || null;
    },

    waitForEvent(timeoutMs, wakeUp) {
      if (this.keys.length > 0) {
        wakeUp();
        return;
      }
      this.waker = wakeUp;
      if (timeoutMs >= 0) this.wakeTimer = setTimeout(() => this.wake(), timeoutMs);
    },

    wake() {
      clearTimeout(this.wakeTimer);
      const waker = this.waker;
      this.waker = null;
      if (waker) waker();
    },

    // After each save, and when the page is left: the reader's folder back
    // into IndexedDB. A save while one is under way is written after it.
    fileSaved() {
      if (!this.storageReady) return;
      if (this.syncing) {
        this.syncAgain = true;
        return;
      }
      this.syncing = true;
      FS.syncfs(false, (error) => {
        this.syncing = false;
        // As on the old disks, a save that cannot be made stops nothing.
        if (error) console.warn('The bookmark and colours could not be written back to IndexedDB: ' + error);
        if (this.syncAgain) {
          this.syncAgain = false;
          this.fileSaved();
        }
      });
    },
  };
  window.quorelPage = page;

  // The canvas's backing store in device pixels, so the picture is sharp
  // at any device pixel ratio.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  // The frame at the largest whole factor that fits, on black; where the
  // rows are stretched by a fraction, the frame repeated whole numbers of
  // times is smoothed down to the picture (the program's own layout,
  // quorel_canvas_layout).
  function paint() {
    if (!page.frameShown) return;
    fitCanvas();
    if (!page.layoutBuffer) page.layoutBuffer = Module._malloc(7 * 4);
    const frame = page.frameCanvas;
    Module._quorel_canvas_layout(frame.width, frame.height, canvas.width, canvas.height, page.layoutBuffer);
    const [x, y, width, height, repeatedWidth, repeatedHeight, smoothed] =
      HEAP32.subarray(page.layoutBuffer >> 2, (page.layoutBuffer >> 2) + 7);
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (!smoothed) {
      context.imageSmoothingEnabled = false;
      context.drawImage(frame, x, y, width, height);
      return;
    }
    const repeated = page.repeatCanvas;
    if (repeated.width !== repeatedWidth || repeated.height !== repeatedHeight) {
      repeated.width = repeatedWidth;
      repeated.height = repeatedHeight;
    }
    const repeatedContext = repeated.getContext('2d');
    repeatedContext.imageSmoothingEnabled = false;
    repeatedContext.drawImage(frame, 0, 0, repeatedWidth, repeatedHeight);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(repeated, x, y, width, height);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    canvas.focus();
  }

  function modifiersOf(event) {
    return (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) | (event.altKey ? kAlt : 0);
  }

  // Every key goes to the program, its default action prevented (the page
  // neither scrolls nor opens help), except the browser's own Ctrl and
  // Meta shortcuts; Ctrl with a function key is the program's.
  function onKeyDown(event) {
    if (event.altKey && event.key === 'Enter') {
      event.preventDefault();
      toggleFullScreen();
      return;
    }
    if (body.dataset.state === 'ended' && event.key === 'Enter') {
      event.preventDefault();
      restart();
      return;
    }
    if (body.dataset.state !== 'running') return;
    const functionKey = /^F[0-9]+$/.test(event.key);
    const altGr = event.ctrlKey && event.altKey;
    if ((event.ctrlKey || event.metaKey) && !functionKey && !altGr) return;
    event.preventDefault();
    if (event.isComposing) return;
    if (page.keys.length < kTypeAhead) page.keys.push({ key: event.key, modifiers: modifiersOf(event) });
    page.wake();
  }

  function restart() {
    location.reload();
  }

  // The reader's folder: IndexedDB mounted and read back before the program
  // starts, the shipped book put in it.
  function mountStorage() {
    FS.mkdir(storageFolder);
    try {
      FS.mount(IDBFS, {}, storageFolder);
    } catch (error) {
      fail('The browser refused the page its storage (IndexedDB): ' + error);
      return;
    }
    addRunDependency('storage');
    performance.mark('quorel-storage-asked');
    FS.syncfs(true, (error) => {
      performance.mark('quorel-storage-read');
      if (error) {
        fail('The browser refused the page its storage (IndexedDB): ' + error);
        return;
      }
      page.storageReady = true;
      removeRunDependency('storage');
    });
  }

  function startProgram() {
    performance.mark('quorel-runtime-ready');
    if (body.dataset.state === 'error') return;
    if (program.storage) {
      FS.writeFile(storageFolder + '/QUOREL.TXT', FS.readFile('/quorel/QUOREL.TXT'));
      FS.chdir(storageFolder);
    }
    setState('running', '');
    canvas.focus();
    page.mainStartedMs = performance.now();
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then((status) => {
      page.status = status;
      page.fileSaved();
      if (body.dataset.state !== 'error') setState('ended', program.ended + ' Press Enter or the button to start again.');
    }, (error) => fail('The program stopped: ' + error));
  }

  function load() {
    body.dataset.program = name;
    document.getElementById('help').textContent = program.help + ' ' + browserKeeps;
    if (typeof WebAssembly !== 'object') {
      fail('This browser cannot run WebAssembly, which the page needs.');
      return;
    }
    setState('loading', program.loading);
    window.Module = {
      page: page,
      noInitialRun: true,
      onRuntimeInitialized: startProgram,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => fail('The program stopped: ' + what),
    };
    // The program's WebAssembly and data are fetched beside its script, not
    // after it.
    for (const file of program.preload) {
      const link = document.createElement('link');
      Object.assign(link, { rel: 'preload', href: file, as: 'fetch', crossOrigin: 'anonymous' });
      document.head.appendChild(link);
    }
    const script = document.createElement('script');
    script.src = program.script;
    script.addEventListener('load', () => performance.mark('quorel-program-script'));
    script.onerror = () => fail('The program ' + program.script + ' could not be loaded.');
    // The storage is read while the program's WebAssembly is compiled: the
    // program's script has set up its file system by now, and its start
    // waits for the storage as for its other dependencies.
    if (program.storage) script.onload = mountStorage;
    document.body.appendChild(script);
  }

  document.addEventListener('keydown', onKeyDown);
  window.addEventListener('resize', paint);
  document.addEventListener('fullscreenchange', paint);
  // Leaving the page, or hiding it (a phone may end a hidden page unasked).
  window.addEventListener('pagehide', () => page.fileSaved());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') page.fileSaved();
  });
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
  startAgain.addEventListener('click', restart);
  if (program) load();
  else document.getElementById('help').textContent = browserKeeps;
})();
