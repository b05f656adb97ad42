// Pictures onto canvases, each picture pixel a whole number of device pixels.

// Draws rgba pixels on a canvas whose backing store is in device pixels: each
// picture pixel becomes a whole number of device pixels (one at a ratio of 1),
// as large as `zoom` CSS pixels allow and no wider than the canvas's frame.
export function drawPixels(canvas, picture, zoom = 1, fitWidth = Infinity) {
  const ratio = window.devicePixelRatio || 1;
  let scale = Math.max(1, Math.round(zoom * ratio));
  const room = Math.floor((fitWidth * ratio) / picture.width);
  if (room >= 1) scale = Math.min(scale, room);
  const width = picture.width * scale;
  const height = picture.height * scale;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
  // The module's pixels are opaque, ready for the canvas as they are.
  const image = new ImageData(picture.rgba, picture.width, picture.height);
  const context = canvas.getContext('2d');
  if (scale === 1) {
    context.putImageData(image, 0, 0);
    return;
  }
  const source = scratch(picture.width, picture.height);
  source.getContext('2d').putImageData(image, 0, 0);
  context.imageSmoothingEnabled = false;
  context.drawImage(source, 0, 0, width, height);
}

let scratchCanvas = null;

// One canvas off the page that pictures are put on before they are scaled.
export function scratch(width, height) {
  scratchCanvas ??= document.createElement('canvas');
  scratchCanvas.width = width;
  scratchCanvas.height = height;
  return scratchCanvas;
}

// The portrait as the Portrait panel shows it: the large view, bare, taken
// back to 95 x 95.
export function panelPicture(large) {
  const side = 95;
  const rgba = new Uint8ClampedArray(side * side * 4);
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) {
      const from = (y * 2 * large.width + x * 2) * 4;
      rgba.set(large.rgba.subarray(from, from + 4), (y * side + x) * 4);
    }
  }
  return { width: side, height: side, rgba };
}
