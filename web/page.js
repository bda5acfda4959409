// The page around the game: downloads the content with a progress bar, starts the game in the
// canvas, says where the save is kept and when it cannot be kept, and offers fullscreen.
// window.abyss is a small hook for the page's tests: the game's missing-content report and its
// scene, as the headless host gives them.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var where = document.getElementById('where');

  var abyss = (window.abyss = { started: false, storage: 'ok', saves: 0, ended: null, error: null });

  // A warning goes again after a while (the bar keeps the note); it lies over the game's bottom
  // buttons meanwhile, so touches pass through it. A fatal message stays.
  var WARNING_SECONDS = 10;
  var hideTimer = 0;
  function show(text, fatal) {
    message.textContent = text;
    message.className = fatal ? 'shown fatal' : 'shown';
    clearTimeout(hideTimer);
    if (!fatal) {
      hideTimer = setTimeout(function () { message.className = ''; }, WARNING_SECONDS * 1000);
    }
    console.warn('page: ' + text);
  }

  function fail(text) {
    loading.style.display = 'none';
    show(text, true);
  }

  // An exception out of the game's frame stops its main loop without a word: the canvas would
  // just freeze. Say so instead.
  window.addEventListener('error', function (event) {
    if (abyss.error || abyss.ended !== null) return;
    abyss.error = String(event.message || event.error);
    fail('The game stopped unexpectedly. Reload the page to go on from the last save.');
  });

  // Offline after the first visit: the service worker keeps the page and the game.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('page: no offline copy: ' + err);
    });
  }

  document.getElementById('fullscreen').addEventListener('click', function () {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root)).then(function () {
      // A phone held upright turns the game sideways when it can.
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('landscape').catch(function () {});
      }
    }).catch(function (err) {
      console.warn('page: fullscreen refused: ' + err);
    }).then(function () {
      canvas.focus();
    });
  });

  // The content, as one package, read with a progress bar (bytes of total).
  function download(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var got = 0;
      function mb(n) { return (n / 1048576).toFixed(1); }
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(got);
            var at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(step.value);
          got += step.value.length;
          if (total) progress.value = got / total;
          status.textContent = 'Loading the game: ' + mb(got) + (total ? ' of ' + mb(total) : '') + ' MB';
          return pump();
        });
      }
      return pump();
    });
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error(src + ' could not be loaded')); };
      document.body.appendChild(s);
    });
  }

  var content = null;
  window.Module = {
    canvas: canvas,
    arguments: ['--assets', '/assets', '--save-dir', '/save'],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    // The data package's loader asks here before it would download the package again.
    getPreloadedPackage: function (name, size) {
      var buffer = content;
      content = null;
      return buffer;
    },
    onStorageProblem: function (what) {
      abyss.storage = what;
      where.textContent = 'Progress is not kept: this browser refuses the game its storage.';
      show(what === 'write'
        ? 'The browser\'s storage for this site is full or refused: progress from now on is not kept.'
        : 'This browser does not let the game keep a save (private mode or blocked storage): progress is not kept when the page closes.');
    },
    onSaved: function () { abyss.saves++; },
    onGameEnded: function (code) {
      abyss.ended = code;
      show('The game has closed. Reload the page to play again.', true);
    },
    onGameFailed: function (code) {
      abyss.ended = code;
      fail('The game could not start in this browser (it needs WebGL). Code ' + code + '.');
    },
    onRuntimeInitialized: function () {
      abyss.started = true;
      loading.style.display = 'none';
      canvas.focus();
    },
    onAbort: function (what) {
      fail('The game stopped: ' + what + '. Reload the page to go on from the last save.');
    },
  };
  abyss.report = function () { return Module.ccall('abReport', 'string', [], []); };
  abyss.dump = function () { return JSON.parse(Module.ccall('abSceneDump', 'string', [], [])); };

  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run the game: it has no WebAssembly.');
    return;
  }
  download('abyssblade.data').then(function (buffer) {
    content = buffer;
    status.textContent = 'Starting…';
    return loadScript('abyssblade-data.js').then(function () {
      return loadScript('abyssblade-web.js');
    });
  }).catch(function (err) {
    fail('The game\'s content could not be loaded (' + err.message + '). Check the connection and reload the page.');
  });
})();
