// Serves a built dist/web on localhost at a port the system picks, with the
// types a static host would give (application/wasm above all, or the browser
// falls back to a slower compile and warns). With `compress`, it answers like
// a host that compresses: brotli or gzip, whichever the browser asks for. With
// `isolated`, the page is cross-origin isolated, which gives it a clock
// (performance.now) of microseconds instead of a tenth of a millisecond.
// With `base`, the folder is served under that path ("/games/trullevipp/")
// and nothing else is; with `hostName`, its URL names the host so
// ("localhost" is another origin than 127.0.0.1); `cacheControl` is the
// header every answer gets.
//
// What it answered that no page should have asked for (404 and the like) is
// kept in `refused`, so that a test sees it in every engine; `requests` holds
// the name of every file asked for below `base`, without its query, in
// order. A test may answer a file itself: `answer(name, body)` returns
// { status, body } or undefined for the file as it is. `hold(name)`: the next
// request for that file waits; resolves, once it has come, with a function
// that lets it go on, the file then read as it is at that time, and that
// resolves once it is answered.
import { createServer } from "node:http";
import { readFile, readdir } from "node:fs/promises";
import { extname, join, normalize, relative } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// Compressed once per file, as a host that stores them so would: brotli at
// its best is far slower than a page load.
const compressedFiles = new Map();
function compressed(file, encoding, body) {
  const key = `${encoding} ${file}`;
  if (!compressedFiles.has(key)) {
    compressedFiles.set(key, encoding === "br" ? brotliCompressSync(body) : gzipSync(body, { level: 9 }));
  }
  return compressedFiles.get(key);
}

export async function serve(
  root,
  { compress = false, isolated = false, base = "/", hostName = "127.0.0.1", cacheControl = "no-store" } = {},
) {
  // Bytes of the files served, as they went over the wire, and (with
  // `compress`) as brotli, which engines ask for only over https; which files.
  const sent = { files: 0, wire: 0, brotli: 0, names: new Set() };
  const refused = [];
  const requests = [];
  const held = new Map();
  const hooks = { answer: () => undefined };
  const refuse = (response, status, path) => {
    refused.push(`HTTP ${status}: ${path}`);
    response.writeHead(status).end();
  };
  if (compress) {
    for (const name of await readdir(root)) {
      const file = normalize(join(root, name));
      const body = await readFile(file);
      compressed(file, "br", body);
      compressed(file, "gzip", body);
    }
  }
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, "http://localhost").pathname;
    if (!path.startsWith(base)) {
      refuse(response, 404, path);
      return;
    }
    const name = path.slice(base.length) || "index.html";
    requests.push(name);
    const file = normalize(join(root, name));
    if (!file.startsWith(normalize(root))) {
      refuse(response, 403, path);
      return;
    }
    const hold = held.get(name);
    if (hold) {
      held.delete(name);
      const answered = new Promise((resolve) => response.once("finish", resolve));
      await new Promise((goOn) =>
        hold(() => {
          goOn();
          return answered;
        }),
      );
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      refuse(response, 404, path);
      return;
    }
    const own = hooks.answer(name, body);
    if (own) {
      if (own.status >= 400) {
        response.writeHead(own.status).end();
        return;
      }
      body = own.body;
    }
    const headers = { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": cacheControl };
    if (isolated) {
      headers["Cross-Origin-Opener-Policy"] = "same-origin";
      headers["Cross-Origin-Embedder-Policy"] = "require-corp";
    }
    sent.files += body.length;
    if (compress) {
      sent.brotli += (own ? brotliCompressSync(body) : compressed(file, "br", body)).length;
    }
    sent.names.add(relative(root, file));
    const accepted = request.headers["accept-encoding"] ?? "";
    const encoding = compress && (/\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null);
    if (encoding) {
      body = compressed(file, encoding, body);
      headers["Content-Encoding"] = encoding;
    }
    headers["Content-Length"] = body.length;
    sent.wire += body.length;
    response.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://${hostName}:${server.address().port}${base}`,
    sent,
    refused,
    requests,
    set answer(fn) {
      hooks.answer = fn;
    },
    hold: (name) => new Promise((arrived) => held.set(name, arrived)),
    // Gone at once, as a network that drops: open connections too.
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}
