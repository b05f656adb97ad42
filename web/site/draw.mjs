// Pictures onto canvases, each picture pixel a whole number of device pixels.
import { state } from './state.mjs';

// Device pixels per picture pixel: with the zoom on Fit the most that fit in
// `room` CSS pixels, else as near the zoom's CSS pixels as whole device
// pixels come; one at the least.
export function pixelScale(pictureWidth, room) {
  const ratio = window.devicePixelRatio || 1;
  if (state.zoom !== 'fit') return Math.max(1, Math.round(Number(state.zoom) * ratio));
  if (!(room > 0)) return 1;
  return Math.max(1, Math.floor((room * ratio + 0.01) / pictureWidth));
}

// The device pixels a canvas takes for `size` of them: a whole number of
// CSS pixels. A canvas of, say, 950 device pixels at a ratio of 3 (316.67
// CSS pixels) would be drawn a fraction smaller, with a column here and
// there lost; it is made a little larger instead, and the rest stays clear.
function exactDeviceSize(size, ratio) {
  for (let device = size; device < size + 64 * ratio; ++device) {
    const css = device / ratio;
    if (Math.abs(css - Math.round(css)) < 1e-6) return device;
  }
  return size;
}

// Draws rgba pixels on a canvas whose backing store is in device pixels:
// each picture pixel becomes `scale` x `scale` device pixels, none blended.
export function drawPixels(canvas, picture, scale) {
  const ratio = window.devicePixelRatio || 1;
  const width = exactDeviceSize(picture.width * scale, ratio);
  const height = exactDeviceSize(picture.height * scale, ratio);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
  }
  canvas.dataset.scale = String(scale);
  // The module's pixels are opaque, ready for the canvas as they are.
  const image = new ImageData(picture.rgba, picture.width, picture.height);
  const context = canvas.getContext('2d');
  if (scale === 1) {
    context.putImageData(image, 0, 0);
  } else {
    const source = scratch(picture.width, picture.height);
    source.getContext('2d').putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, picture.width * scale, picture.height * scale);
  }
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
