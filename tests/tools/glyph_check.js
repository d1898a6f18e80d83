// Loaded into a copy of the gallery page by check_gallery.sh: tells whether every catalogue
// name (the page's lang="zh-CN" elements) is drawn with real glyphs. Each character of a name
// is drawn on a canvas in the name's own font list and compared with the drawing of U+0378, a
// code point no font has a glyph for: a character that draws the same is a missing glyph (the
// empty box). The verdict goes into the DOM, for --dump-dom.
window.addEventListener('load', function () {
  var canvas = document.createElement('canvas');
  canvas.width = 48;
  canvas.height = 48;
  var context = canvas.getContext('2d', {willReadFrequently: true});
  function drawing(text, font) {
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.font = font;
    context.textBaseline = 'top';
    context.fillStyle = '#000';
    context.fillText(text, 4, 4);
    return Array.prototype.join.call(context.getImageData(0, 0, canvas.width, canvas.height).data, '');
  }
  var names = Array.prototype.slice.call(document.querySelectorAll('[lang="zh-CN"]'));
  var missing = names.filter(function (name) {
    var font = '32px ' + getComputedStyle(name).fontFamily;
    var box = drawing('\u0378', font);
    return Array.from(name.textContent).some(function (c) { return drawing(c, font) === box; });
  });
  var verdict = document.createElement('p');
  verdict.id = 'glyph-check';
  verdict.setAttribute('data-names', String(names.length));
  verdict.setAttribute('data-missing', String(missing.length));
  verdict.textContent = missing.map(function (name) { return name.textContent; }).join(' ');
  document.body.appendChild(verdict);
});
