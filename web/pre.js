// Runs inside the game's module before main: the save folder in the browser's storage.
//
// The save lives in IndexedDB through IDBFS, mounted at /save. It is read into memory before the
// game starts and written back after every save the game makes (the game calls persistSaves),
// and again when the page is hidden or closed. IDBFS writes file by file, not all at once; the
// game keeps its previous save as save.json.bak, which goes along, so a sync cut short still
// leaves one good save. Storage that is refused or full is reported once (onStorageProblem) and
// the game goes on in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/save';
  // The window settings the desktop keeps in its config folder live beside the save.
  ENV['XDG_CONFIG_HOME'] = folder;
  FS.mkdir(folder);
  var usable = true;
  var syncing = false;
  var again = false;

  function problem(what, err) {
    if (!usable) return;
    usable = false;
    console.warn('storage: ' + what + ': ' + (err && (err.message || err.name || err)));
    if (Module['onStorageProblem']) Module['onStorageProblem'](what);
  }

  function push() {
    if (!usable) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        problem('write', err);
        return;
      }
      if (Module['onSaved']) Module['onSaved']();
      if (again) {
        again = false;
        push();
      }
    });
  }
  Module['persistSaves'] = push;

  try {
    if (typeof indexedDB === 'undefined' || indexedDB === null) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, folder);
  } catch (err) {
    problem('open', err);
    return;
  }
  addRunDependency('save-folder');
  FS.syncfs(true, function (err) {
    if (err) problem('open', err);
    removeRunDependency('save-folder');
  });
  // A hidden page may be closed without another word: keep what is there now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden') return;
    // The game goes to the background now: a hidden page gets no frames to tell it in.
    if (runtimeInitialized) Module['_abPageHidden']();
    push();
  });
  window.addEventListener('pagehide', push);
});
