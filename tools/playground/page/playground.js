// The playground page. PLAYGROUND (written into the page before this script) holds the type
// table, the limits uianim-render applies, the initial settings, and the sources of the
// module and of the worker's script, which are joined in a Blob to start the worker from:
// a page opened from a file may fetch nothing, not even its own folder's files.
(function () {
  'use strict';

  const byId = function (id) { return document.getElementById(id); };
  const controls = {
    type: byId('type'), type2: byId('type2'), direction: byId('direction'),
    interval: byId('interval'), width: byId('width'), height: byId('height'),
    source: byId('picture-source'), file: byId('file'),
    play: byId('play'), replay: byId('replay'), stop: byId('stop'),
  };
  const messageBox = byId('message'), statusLine = byId('status'), stage = byId('stage');

  let workerUrl = null;
  let worker = null;
  let run = null;           // the play in progress, or the last one
  let picked = null;        // { name, bitmap } of the user's picture, decoded by the browser
  let lastSettings = null;  // what Replay plays again

  function typeLabel(entry) {
    return entry.type + ' \u2014 ' + entry.english + ' (' + entry.className + ')' +
        (entry.catalogue ? ' \u201c' + entry.catalogue + '\u201d' : '');
  }

  function fillMenus() {
    for (const entry of PLAYGROUND.types) {
      for (const menu of [controls.type, controls.type2]) {
        const option = document.createElement('option');
        option.value = String(entry.type);
        option.textContent = typeLabel(entry);
        menu.appendChild(option);
      }
    }
    controls.type.value = '24';
    controls.interval.value = String(PLAYGROUND.interval);
    controls.width.value = String(PLAYGROUND.width);
    controls.height.value = String(PLAYGROUND.height);
  }

  function showMessage(text) {
    messageBox.textContent = text;
    messageBox.hidden = !text;
  }

  function setStatus(text, state) {
    statusLine.textContent = text;
    statusLine.setAttribute('data-state', state);
  }

  function wholeNumber(text, lowest, highest) {
    if (!/^\s*\d+\s*$/.test(text)) return null;
    const value = Number(text);
    return value >= lowest && value <= highest ? value : null;
  }

  // The settings in the form, or { error } saying what is wrong with them.
  function readSettings() {
    const side = PLAYGROUND.largestSide;
    const width = wholeNumber(controls.width.value, 1, side);
    const height = wholeNumber(controls.height.value, 1, side);
    if (width === null || height === null) {
      return { error: 'Impossible size ' + controls.width.value + ' \u00d7 ' + controls.height.value +
               ': each side must be a whole number of pixels from 1 to ' + side +
               ', as uianim-render takes.' };
    }
    const interval = wholeNumber(controls.interval.value, 1, PLAYGROUND.longestInterval);
    if (interval === null) {
      return { error: 'Impossible interval ' + controls.interval.value + ': from 1 to ' +
               PLAYGROUND.longestInterval + ' milliseconds a frame.' };
    }
    if (controls.source.value === 'file' && !picked) {
      return { error: 'No picture chosen yet: drop a PNG or JPEG on the page or choose one.' };
    }
    const types = [Number(controls.type.value)];
    if (controls.type2.value !== '0') types.push(Number(controls.type2.value));
    return { width: width, height: height, interval: interval, types: types,
             show: controls.direction.value === '1', picture: controls.source.value };
  }

  // The user's picture scaled to the size, in the library's byte order (bytes 0 to 2 red,
  // green, blue, byte 3 alpha, colour not multiplied by alpha), which is ImageData's order.
  function scaledPicture(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(picked.bitmap, 0, 0, width, height);
    return context.getImageData(0, 0, width, height).data.buffer;
  }

  function pick(file) {
    if (!file) return;
    createImageBitmap(file).then(function (bitmap) {
      picked = { name: file.name, bitmap: bitmap };
      controls.source.value = 'file';
      showMessage('');
      setStatus('picture: ' + file.name + ', ' + bitmap.width + ' \u00d7 ' + bitmap.height +
                ' pixels, scaled to the chosen size when played', 'picked');
    }, function () {
      showMessage('\u201c' + file.name + '\u201d is not a picture this browser can read: ' +
                  'choose a PNG or JPEG file.');
      setStatus('no picture taken from ' + file.name, 'bad-picture');
    });
  }

  function typeEntry(type) {
    return PLAYGROUND.types[type - 1];
  }

  function stopWorker() {
    if (worker) worker.terminate();
    worker = null;
  }

  function describe(animation) {
    const entry = typeEntry(animation.type);
    return 'type ' + animation.type + ' ' + (animation.show ? 'in' : 'out') +
        (entry ? ' (' + entry.english + ')' : '');
  }

  // These draw from a seed taken from the clock: their frames differ from play to play.
  const clockSeeded = ['CMosaicEffect', 'CNoiseEffect', 'CDissolveEffect'];

  function caption(animation, interval) {
    const state = animation.refused ? ', refused' : animation.ended ? ', ended'
        : animation.started ? ', playing' : ', waiting';
    const entry = typeEntry(animation.type);
    const seeded = entry && clockSeeded.indexOf(entry.className) >= 0
        ? ' (seeded from the clock: other frames each play)' : '';
    return describe(animation) + ': ' + animation.frames + ' frames, ' +
        animation.frames * interval + ' ms' + state + seeded;
  }

  function draw(animation) {
    const frame = animation.pending;
    if (!frame) return;
    animation.pending = null;
    const image = new ImageData(new Uint8ClampedArray(frame.pixels), frame.width, frame.height);
    animation.context.putImageData(image, 0, 0);
    animation.shown = frame;
  }

  function drawPending() {
    if (!run) return;
    run.drawScheduled = false;
    for (const animation of run.animations) {
      draw(animation);
      animation.caption.textContent = caption(animation, run.settings.interval);
    }
  }

  function scheduleDraw() {
    if (run.drawScheduled) return;
    run.drawScheduled = true;
    requestAnimationFrame(drawPending);
  }

  function updateStatus() {
    const frames = run.animations.map(function (a) { return a.frames; });
    const most = Math.max.apply(null, frames);
    const text = run.animations.map(function (a) { return describe(a) + ': ' + a.frames + ' frames'; })
        .join('; ');
    setStatus(text + '; duration ' + most * run.settings.interval + ' ms (' + most + ' \u00d7 ' +
              run.settings.interval + ' ms)', run.state);
  }

  function finish(state, note) {
    stopWorker();
    run.state = state;
    drawPending();
    updateStatus();
    if (note) showMessage(note);
    const played = Math.round(performance.now() - run.startedAt);
    if (state === 'done') {
      statusLine.textContent += '; played in ' + played + ' ms';
    } else if (state === 'stopped') {
      statusLine.textContent = 'stopped: ' + statusLine.textContent;
    }
    controls.stop.disabled = true;
    controls.replay.disabled = false;
    const resolve = run.resolve;
    run.resolve = null;
    if (resolve) resolve(run);
  }

  function onWorkerMessage(event) {
    const message = event.data;
    const animation = run.animations.find(function (a) { return a.key === message.key; });
    switch (message.kind) {
      case 'frame':
        animation.frames = message.frame;
        if (run.checksums) animation.checksums.push(fnv1a64(message.pixels));
        if (animation.heldAt && message.frame > animation.heldAt) break;
        animation.pending = message;
        if (animation.heldAt === message.frame) {
          draw(animation);
          animation.held = message;
        } else {
          scheduleDraw();
        }
        break;
      case 'start':
        animation.started = true;
        scheduleDraw();
        break;
      case 'end':
        animation.ended = true;
        scheduleDraw();
        break;
      case 'refused':
        animation.refused = true;
        animation.ended = true;
        run.problems.push('The library refused ' + describe(animation) + ' for a ' +
                          run.settings.width + ' \u00d7 ' + run.settings.height +
                          ' picture: AddAnimation returned 0.');
        break;
      case 'failed':
        run.problems.push(message.key ? describe(animation) + ' was not played: ' + message.why
                                      : message.why);
        if (animation) animation.ended = true;
        break;
      case 'done':
        finish('done', run.problems.join(' '));
        return;
    }
    if (message.kind !== 'frame' || message.frame === 1) updateStatus();
    else if (!run.statusScheduled) {
      run.statusScheduled = true;
      requestAnimationFrame(function () { run.statusScheduled = false; updateStatus(); });
    }
  }

  function makeFigure(animation, settings) {
    const figure = document.createElement('figure');
    const canvas = document.createElement('canvas');
    canvas.className = 'checker';
    canvas.width = settings.width;
    canvas.height = settings.height;
    canvas.setAttribute('data-key', String(animation.key));
    const text = document.createElement('figcaption');
    figure.appendChild(canvas);
    figure.appendChild(text);
    stage.appendChild(figure);
    animation.canvas = canvas;
    animation.context = canvas.getContext('2d');
    animation.caption = text;
  }

  // Starts a new worker for the settings; the answer resolves when it is done or stopped.
  function play(settings, options) {
    stopWorker();
    if (run && run.resolve) finish('stopped');
    showMessage('');
    stage.textContent = '';
    let picture = null;
    try {
      if (settings.picture === 'file') picture = scaledPicture(settings.width, settings.height);
    } catch (error) {
      showMessage('The picture could not be scaled to ' + settings.width + ' \u00d7 ' +
                  settings.height + ': ' + error);
      return Promise.resolve(null);
    }
    lastSettings = settings;
    run = { settings: settings, checksums: !!options.checksums, problems: [], state: 'playing',
            startedAt: performance.now(), drawScheduled: false, statusScheduled: false,
            animations: settings.types.map(function (type, index) {
              return { key: index + 1, type: type, show: settings.show, frames: 0,
                       checksums: [], started: false, ended: false, refused: false, pending: null, shown: null,
                       held: null, heldAt: index === 0 ? options.holdAt || 0 : 0 };
            }) };
    for (const animation of run.animations) makeFigure(animation, settings);
    drawPending();
    updateStatus();
    const answer = new Promise(function (resolve) { run.resolve = resolve; });
    if (!workerUrl) {
      workerUrl = URL.createObjectURL(new Blob([PLAYGROUND.module, '\n;\n', PLAYGROUND.worker],
                                               { type: 'text/javascript' }));
    }
    worker = new Worker(workerUrl);
    const thisRun = run;
    // A message a stopped worker had already sent belongs to no play any more.
    worker.onmessage = function (event) {
      if (run === thisRun && run.resolve) onWorkerMessage(event);
    };
    worker.onerror = function (event) {
      event.preventDefault();
      finish('failed', 'The worker failed: ' + (event.message || 'unknown error') + '.');
    };
    const job = { width: settings.width, height: settings.height, interval: settings.interval,
                  picture: picture,
                  animations: run.animations.map(function (a) {
                    return { key: a.key, type: a.type, show: a.show ? 1 : 0 };
                  }) };
    worker.postMessage(job, picture ? [picture] : []);
    controls.stop.disabled = false;
    controls.replay.disabled = false;
    return answer;
  }

  function playFromForm(options) {
    const settings = readSettings();
    if (settings.error) {
      stopWorker();
      showMessage(settings.error);
      setStatus('not played', 'bad-settings');
      return Promise.resolve(null);
    }
    if (options && options.types) settings.types = options.types;
    return play(settings, options || {});
  }

  fillMenus();
  controls.play.addEventListener('click', function () { playFromForm(); });
  controls.replay.addEventListener('click', function () {
    if (lastSettings) play(lastSettings, {});
  });
  controls.stop.addEventListener('click', function () {
    if (run && run.resolve) finish('stopped');
  });
  controls.file.addEventListener('change', function () { pick(controls.file.files[0]); });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length) pick(event.dataTransfer.files[0]);
  });

  // FNV-1a 64 of the bytes as 16 hexadecimal digits, the checksum the native tools print,
  // in two 32-bit halves: the prime is 2^40 + 0x1b3, and every product below is exact.
  function fnv1a64(buffer) {
    const bytes = new Uint8Array(buffer);
    let high = 0xcbf29ce4, low = 0x84222325;
    for (let i = 0; i < bytes.length; ++i) {
      low = (low ^ bytes[i]) >>> 0;
      const product = low * 0x1b3;
      high = (high * 0x1b3 + Math.floor(product / 4294967296) + ((low << 8) >>> 0)) >>> 0;
      low = product >>> 0;
    }
    return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
  }

  function bytesToBase64(buffer) {
    const bytes = new Uint8Array(buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  // For the page's test: sets the form as the request says ({ type, type2, show, width,
  // height, interval, picture ('file': the one chosen), holdAt, types }), plays, and answers
  // what was received, with the checksum of every frame as the page got it. holdAt keeps the
  // first animation's frame of that number on the screen once it came; types, if given, are
  // played instead of the menus' (any numbers, refused ones too).
  window.playgroundTest = {
    run: function (request) {
      controls.type.value = String(request.type);
      controls.type2.value = String(request.type2 || 0);
      controls.direction.value = request.show ? '1' : '0';
      controls.width.value = String(request.width);
      controls.height.value = String(request.height);
      controls.interval.value = String(request.interval);
      controls.source.value = request.picture === 'file' ? 'file' : 'builtin';
      return playFromForm({ checksums: true, holdAt: request.holdAt, types: request.types }).then(function (done) {
        const answer = { message: messageBox.hidden ? '' : messageBox.textContent,
                         status: statusLine.textContent, animations: [] };
        if (!done) return answer;
        answer.state = done.state;
        for (const a of done.animations) {
          const entry = { key: a.key, type: a.type, show: a.show, frames: a.frames,
                          refused: a.refused, checksums: a.checksums };
          if (a.held) {
            const rect = a.canvas.getBoundingClientRect();
            entry.held = { frame: a.held.frame, checksum: fnv1a64(a.held.pixels),
                           pixels: bytesToBase64(a.held.pixels),
                           left: rect.left, top: rect.top, width: rect.width, height: rect.height,
                           ratio: window.devicePixelRatio };
          }
          answer.animations.push(entry);
        }
        return answer;
      });
    },
    message: function () { return messageBox.hidden ? '' : messageBox.textContent; },
  };
})();
