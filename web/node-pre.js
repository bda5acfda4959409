// Runs inside the Node build's module before main: the process's environment becomes the game's
// (AB_ASSETS, HOME, the XDG folders, SDL's settings), as a desktop binary sees its own.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
