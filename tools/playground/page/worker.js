// The worker's script, run after the module's (UIAnimationPlayground) in the same Blob. Play
// blocks until every animation has ended, so it runs here and not on the page; each frame is
// posted to the page as a copy of the buffer, whose memory is handed over, not copied again.
//
// The page sends one message: { animations: [{ key, type, show }], width, height, interval,
// picture (an ArrayBuffer of width x height x 4 bytes in the library's order, or null for the
// built-in picture) }. The worker answers
// with messages of kind 'refused', 'failed', 'start', 'frame', 'end' and 'done'.
self.onmessage = function (event) {
  const job = event.data;
  let module = null;
  const hooks = {
    onAnimationStart: function (key, type) { self.postMessage({ kind: 'start', key: key, type: type }); },
    onAnimationEnd: function (key, type) { self.postMessage({ kind: 'end', key: key, type: type }); },
    onAnimationFrame: function (key, frame, pointer, width, height) {
      const pixels = module.HEAPU8.slice(pointer, pointer + width * height * 4);
      self.postMessage({ kind: 'frame', key: key, frame: frame, width: width, height: height,
                         pixels: pixels.buffer }, [pixels.buffer]);
    },
  };
  UIAnimationPlayground(hooks).then(function (instance) {
    module = instance;
    const buffers = [];
    let added = 0;
    for (const animation of job.animations) {
      const buffer = module._PlaygroundBuffer(job.width, job.height);
      if (!buffer) {
        self.postMessage({ kind: 'failed', key: animation.key, why: 'there is no memory for a ' +
                          job.width + ' x ' + job.height + ' picture' });
        continue;
      }
      buffers.push(buffer);
      if (job.picture) {
        module.HEAPU8.set(new Uint8Array(job.picture), buffer);
      } else {
        module._PlaygroundBuiltinPicture(buffer, job.width, job.height);
      }
      if (module._PlaygroundAdd(animation.key, job.width, job.height, buffer, animation.type,
                                job.interval, animation.show)) {
        ++added;
      } else {
        self.postMessage({ kind: 'refused', key: animation.key, type: animation.type });
      }
    }
    if (added > 0) module._PlaygroundPlay();
    for (const buffer of buffers) module._PlaygroundFree(buffer);
    self.postMessage({ kind: 'done', added: added });
  }, function (error) {
    self.postMessage({ kind: 'failed', key: 0, why: 'the module did not start: ' + error });
  });
};
