// The page around the editor: the bundled files and the ones the URL names
// are fetched into the program's file system before main runs, and the
// calls the web host makes (Module.kw...) draw, wait, sound and download.
//
//   PAGE.html                   the editor on the bundled example set-up
//   PAGE.html?drawing=NAME      NAME (a URL, relative to the page) loaded
//   PAGE.html?script=NAME       a headless script played first; the page
//                               says when it has run out (its title and the
//                               element #script-done)
(function () {
  var DIR = '/kw';           // the editor's directory
  var SCRIPT_DIR = '/script';
  var params = new URLSearchParams(location.search);

  function baseName(url) {
    var path = url.split(/[?#]/)[0];
    return decodeURIComponent(path.substring(path.lastIndexOf('/') + 1));
  }

  function fetchBytes(url) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }

  function notice(text) {
    var n = document.getElementById('notice');
    if (n) n.textContent = text;
    console.log(text);
  }
  Module.kwNotice = notice;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DIR);
    FS.mkdir(SCRIPT_DIR);
    FS.chdir(DIR);
    var args = [];
    addRunDependency('kw-files');
    // kw-files.txt: a line per file, its name beside the page and, when
    // the program looks for it elsewhere than in its directory, that path.
    fetchBytes('kw-files.txt').then(function (list) {
      var lines = new TextDecoder().decode(list).split('\n').filter(function (l) { return l.trim(); });
      return Promise.all(lines.map(function (line) {
        var f = line.trim().split(/\s+/);
        var where = f[1] || DIR + '/' + f[0];
        return fetchBytes(f[0]).then(function (b) {
          FS.mkdirTree(where.substring(0, where.lastIndexOf('/')));
          FS.writeFile(where, b);
        });
      }));
    }).then(function () {
      var script = params.get('script');
      if (!script) return;
      return fetchBytes(script).then(function (b) {
        var path = SCRIPT_DIR + '/' + baseName(script);
        FS.writeFile(path, b);
        args.push('--script', path);
      });
    }).then(function () {
      var drawing = params.get('drawing');
      if (!drawing) return;
      var name = baseName(drawing);
      return fetchBytes(drawing).then(function (b) {
        FS.writeFile(DIR + '/' + name, b);
        args.push(name);
      }, function (e) {
        // Not on the server: perhaps one of the bundled files.
        notice(String(e.message || e));
        args.push(name);
      });
    }).catch(function (e) {
      notice('The page could not fetch its files: ' + (e.message || e));
    }).then(function () {
      Module.arguments = args;
      arguments_ = args;
      removeRunDependency('kw-files');
    });
  });

  // ---- the screen ----
  var canvas = Module.canvas;
  var ctx = canvas.getContext('2d', { alpha: false });
  function fit() {
    var box = document.getElementById('screen');
    var s = Math.max(1, Math.floor(Math.min(box.clientWidth / canvas.width, box.clientHeight / canvas.height)));
    canvas.style.width = canvas.width * s + 'px';
    canvas.style.height = canvas.height * s + 'px';
  }
  window.addEventListener('resize', fit);
  Module.kwShow = function (rgba, w, h) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      fit();
    }
    ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
  };
  fit();

  // ---- waiting for the browser's events ----
  // kwIdle: the editor waits for input and has none left to take.
  var waker = null;
  Module.kwIdle = false;
  Module.kwWait = function (ms) {
    Module.kwIdle = ms !== 0;
    return new Promise(function (resolve) {
      var timer = null;
      var done = false;
      waker = function () {
        if (done) return;
        done = true;
        waker = null;
        if (timer !== null) clearTimeout(timer);
        Module.kwIdle = false;
        resolve();
      };
      if (ms >= 0) timer = setTimeout(waker, ms);
    });
  };
  // Called from an event handler inside the program: the wait ends once
  // that handler has returned.
  Module.kwWake = function () {
    var w = waker;
    if (w) setTimeout(w, 0);
  };

  // ---- the beep ----
  var audio = null, osc = null;
  Module.kwTone = function (on, hz) {
    try {
      if (on) {
        if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
        if (audio.state === 'suspended') audio.resume();
        if (osc) osc.stop();
        var gain = audio.createGain();
        gain.gain.value = 0.05;
        gain.connect(audio.destination);
        osc = audio.createOscillator();
        osc.type = 'square';
        osc.frequency.value = hz;
        osc.connect(gain);
        osc.start();
      } else if (osc) {
        osc.stop();
        osc = null;
      }
    } catch (e) {
      // No sound here: the beep stays silent.
    }
  };

  // ---- files out and in ----
  Module.kwOffer = function (path, name) {
    var bytes = FS.readFile(path);
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 60000);
  };

  function putFiles(files) {
    var names = [];
    var pending = Array.prototype.map.call(files, function (f) {
      return f.arrayBuffer().then(function (b) {
        FS.writeFile(DIR + '/' + f.name, new Uint8Array(b));
        names.push(f.name);
      });
    });
    Promise.all(pending).then(function () {
      notice('In the editor\'s directory now: ' + names.join(', '));
    }, function (e) {
      notice('A file could not be read: ' + (e.message || e));
    });
  }
  // Text an input method composes (Japanese for kw98, a dead key's accent)
  // arrives in the hidden text area, which keeps the focus for it.
  var ime = document.getElementById('ime');
  function takeText() {
    if (!ime.value || !runtimeInitialized) return;
    // A plain call: ccall would take the program's wait for an
    // asynchronous call of its own.
    var n = lengthBytesUTF8(ime.value) + 1;
    var text = _malloc(n);
    stringToUTF8(ime.value, text, n);
    _web_type_text(text);
    _free(text);
    ime.value = '';
  }
  ime.addEventListener('compositionend', takeText);
  ime.addEventListener('input', function (e) { if (!e.isComposing) takeText(); });
  canvas.addEventListener('mousedown', function () { ime.focus({ preventScroll: true }); });
  window.addEventListener('load', function () { ime.focus({ preventScroll: true }); });
  document.getElementById('files').addEventListener('change', function (e) {
    putFiles(e.target.files);
    e.target.value = '';
    ime.focus({ preventScroll: true });
  });
  document.addEventListener('dragover', function (e) {
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', function (e) {
    if (e.target === document.getElementById('drop')) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    document.body.classList.remove('dropping');
    if (e.dataTransfer && e.dataTransfer.files.length) putFiles(e.dataTransfer.files);
  });

  // ---- what the page tells ----
  Module.kwScriptDone = function () {
    document.title = document.title.replace(/ - .*$/, '') + ' - the script has run out';
    var p = document.createElement('p');
    p.id = 'script-done';
    p.hidden = true;
    p.textContent = 'the script has run out';
    document.body.appendChild(p);
  };
  Module.kwEnded = function (status) {
    notice('The editor has ended (status ' + status + '). Reload the page to start it again.');
  };
})();
