// Starts a game built with Emscripten in its page: the data files its
// folder lists (files.txt) into the program's file system, then the program
// with the flags the page's address carries, and shows what the game tells
// the page (its messages, its end, a crash) over the canvas, so the page
// never shows a blank or frozen picture.
//
// The address may carry, for tests, demos and bug reports:
//   args=FLAGS   more flags for the game, separated by spaces (e.g.
//                "--input /test/run.txt --trace /out/trace.jsonl")
//   file=PATH    a file of this site fetched into the game's file system at
//                the same path before the game starts (once per file)
//   env=NAME=VALUE  an environment variable for the game (once per variable)
// The game writes its outputs into /out, which a test reads back through
// Module.FS once window.gameState.ended is true.
'use strict';
(function () {
  const game = document.body.dataset.game;
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('overlay');
  const overlayTitle = document.getElementById('overlay-title');
  const overlayText = document.getElementById('overlay-text');
  const playAgain = document.getElementById('play-again');
  // What a test (or a curious player) can read: started, ended, exit code,
  // the time of the first picture, the game's messages.
  const state = (window.gameState = { started: false, ended: false, code: null, firstPictureMs: null, pictures: 0,
    messages: [], error: null });

  function show(title, text, offerReplay) {
    overlayTitle.textContent = title;
    overlayText.textContent = text;
    playAgain.hidden = !offerReplay;
    overlay.hidden = false;
    if (offerReplay) playAgain.focus();
  }
  playAgain.addEventListener('click', () => location.reload());

  // Anything that stops the game for good: nothing is left running.
  function stop() {
    if (window.Module && Module.pauseMainLoop) {
      try { Module.pauseMainLoop(); } catch (e) { /* not started yet */ }
    }
    if (document.pointerLockElement) document.exitPointerLock();
  }

  function fail(text) {
    if (state.ended) return;
    state.ended = true;
    state.error = text;
    stop();
    show('The game has stopped', text, true);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This game needs WebGL 2, which this browser does not offer (or has turned off).');
    return;
  }

  // Browsers start sound only after a key press or click on the page.
  function startSound() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    document.getElementById('sound-note').hidden = true;
  }
  for (const kind of ['keydown', 'mousedown', 'touchstart']) window.addEventListener(kind, startSound, true);

  // Full screen: the page's button and Alt+Enter both take the whole stage
  // (the canvas follows, and the game scales its picture to it); the game
  // itself never sees Alt+Enter, as on the desktop, where it does nothing else.
  const stage = document.getElementById('stage');
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      event.stopPropagation();
      if (!event.repeat) toggleFullScreen();
    }
  }, true);

  async function fetchInto(url, path) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw new Error(`The game's file ${url} could not be loaded: ${e.message}`);
    }
    if (!response.ok) throw new Error(`The game's file ${url} could not be loaded (${response.status} ${response.statusText}).`);
    const bytes = new Uint8Array(await response.arrayBuffer());
    const folder = path.substring(0, path.lastIndexOf('/'));
    if (folder) Module.FS.mkdirTree(folder);
    Module.FS.writeFile(path, bytes);
  }

  async function loadFiles() {
    const listing = await fetch('files.txt');
    if (!listing.ok) throw new Error(`The game's file list files.txt could not be loaded (${listing.status}).`);
    const names = (await listing.text()).split('\n').filter((line) => line.length > 0);
    const root = '/' + game;
    Module.FS.mkdirTree(root);
    Module.FS.mkdirTree('/out');
    const loads = names.map((name) => fetchInto('data/' + name, root + '/' + name));
    for (const path of query.getAll('file')) loads.push(fetchInto(path, path));
    await Promise.all(loads);
    // The game finds its files beside itself, as on the desktop.
    Module.FS.chdir(root);
  }

  let args = ['--window'];
  if (query.has('args')) args = args.concat(query.get('args').split(' ').filter((word) => word.length > 0));

  const opened = performance.now();
  window.Module = {
    canvas,
    arguments: args,
    preRun: [() => {
      for (const pair of query.getAll('env')) {
        const equals = pair.indexOf('=');
        if (equals > 0) Module.ENV[pair.substring(0, equals)] = pair.substring(equals + 1);
      }
      Module.addRunDependency('game-files');
      loadFiles().then(() => Module.removeRunDependency('game-files'), (error) => fail(error.message));
    }],
    onRuntimeInitialized: () => {
      state.started = true;
      canvas.focus();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(`The game crashed: ${what}`),
    // Told by the game (platform_sdl/web_page.h).
    gamePicture: () => {
      if (state.firstPictureMs === null) state.firstPictureMs = performance.now() - opened;
      state.pictures += 1;
    },
    gameMessage: (caption, text) => {
      state.messages.push({ caption, text });
      show(caption, text, false);
    },
    gameEnded: (code) => {
      if (state.ended) return;
      state.ended = true;
      state.code = code;
      stop();
      // A message the game showed on the way out stays readable.
      const said = state.messages.length > 0 ? state.messages[state.messages.length - 1] : null;
      if (code === 0) {
        show('The game has ended', 'Thanks for playing.', true);
      } else {
        show(said ? said.caption : 'The game has ended', said ? said.text : `It ended with code ${code}.`, true);
      }
    },
  };
  window.addEventListener('error', (event) => fail(`The game crashed: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => fail(`The game crashed: ${event.reason}`));

  const program = document.createElement('script');
  program.src = game + '.js';
  program.onerror = () => fail(`The game's program ${game}.js could not be loaded.`);
  document.body.appendChild(program);
})();
