// The bare page: the same two canvases as the game's page, scaled the same way; the picture
// redrawn from a buffer every animation frame, the pointer's layer redrawn on every mouse move.
export const BARE = `<!doctype html><html><body style="margin:0;background:#000">
<div style="position:relative;width:960px;height:720px">
<canvas id="picture" width="640" height="350" style="position:absolute;width:960px;height:720px"></canvas>
<canvas id="pointer" width="640" height="350" style="position:absolute;width:960px;height:720px"></canvas>
</div><script>
const ctx = document.getElementById("picture").getContext("2d");
const layer = document.getElementById("pointer").getContext("2d");
const pixels = new Uint8ClampedArray(640 * 350 * 4);
for (let i = 0; i < pixels.length; i += 4) { pixels[i] = i & 255; pixels[i + 2] = 170; pixels[i + 3] = 255; }
const image = new ImageData(640, 350);
const sprite = document.createElement("canvas");
sprite.width = 11; sprite.height = 16;
sprite.getContext("2d").fillRect(0, 0, 11, 16);
let at = null;
function frame() {
  pixels[0] ^= 1;
  image.data.set(pixels);
  ctx.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
document.addEventListener("mousemove", (e) => {
  const b = document.getElementById("pointer").getBoundingClientRect();
  const x = Math.floor((e.clientX - b.left) * 640 / b.width), y = Math.floor((e.clientY - b.top) * 350 / b.height);
  if (at) layer.clearRect(at[0], at[1], 11, 16);
  layer.drawImage(sprite, x, y);
  at = [x, y];
});
</script></body></html>`;
