// A socket.io server for the client's tests, driven over stdin/stdout.
// Commands arrive as one JSON object per line; what happens goes out the same way.
"use strict";

const http = require("http");
const path = require("path");
const readline = require("readline");
const { Server } = require(path.join(process.argv[2], "node_modules", "socket.io"));

let port = 0;
let httpServer = null;
let io = null;

function tell(event) {
  process.stdout.write(JSON.stringify(event) + "\n");
}

function engineClients() {
  return io ? Object.values(io.engine.clients) : [];
}

function rawSockets() {
  return engineClients().map((c) => c.transport && c.transport.socket).filter(Boolean);
}

function start(options) {
  httpServer = http.createServer();
  io = new Server(httpServer, {
    transports: ["websocket"],
    pingInterval: options.pingInterval || 25000,
    pingTimeout: options.pingTimeout || 20000,
  });
  if (options.mode === "mute") io.use(() => {});
  if (options.mode === "refuse") io.use((socket, next) => next(new Error("refused")));
  io.engine.on("connection", (conn) => {
    tell({ ev: "engine", t: Date.now() });
    conn.on("packet", (p) => {
      if (p.type === "pong") tell({ ev: "pong" });
    });
  });
  io.on("connection", (socket) => {
    tell({ ev: "connection", id: socket.id, t: Date.now() });
    socket.onAny((name, ...args) => tell({ ev: "event", name, args }));
    socket.on("disconnect", (reason) => tell({ ev: "disconnect", reason }));
  });
  httpServer.listen(port, "127.0.0.1", () => {
    port = httpServer.address().port;
    tell({ ev: "listening", port });
  });
}

function stop() {
  if (!io) return tell({ ev: "stopped" });
  const closing = io;
  io = null;
  closing.close(() => tell({ ev: "stopped" }));
  httpServer.closeAllConnections && httpServer.closeAllConnections();
}

const commands = {
  start: (c) => start(c),
  stop: () => stop(),
  emit: (c) => io && io.emit(c.event, ...(c.args || [])),
  // Frames as the websocket carries them, bypassing both packet layers.
  raw: (c) => rawSockets().forEach((ws) => ws.send(c.frame)),
  rawBinary: (c) => rawSockets().forEach((ws) => ws.send(Buffer.from(c.hex, "hex"))),
  rawHuge: (c) => rawSockets().forEach((ws) => ws.send(c.prefix + "x".repeat(c.size))),
  // Several frames at once, each "<prefix>" + "x" * size + "<suffix>", in order.
  rawMany: (c) =>
    rawSockets().forEach((ws) =>
      c.frames.forEach((f) => ws.send(f.prefix + "x".repeat(f.size || 0) + (f.suffix || "")))),
  drop: () => rawSockets().forEach((ws) => ws.terminate()),
  kick: () => io && io.sockets.sockets.forEach((s) => s.disconnect()),
  // The server stops pinging and stops waiting for pongs.
  silence: () =>
    engineClients().forEach((c) => {
      clearTimeout(c.pingIntervalTimer);
      clearTimeout(c.pingTimeoutTimer);
    }),
};

readline.createInterface({ input: process.stdin }).on("line", (line) => {
  let command;
  try {
    command = JSON.parse(line);
  } catch (e) {
    return tell({ ev: "bad-command" });
  }
  const run = commands[command.cmd];
  if (run) run(command);
  tell({ ev: "done", cmd: command.cmd });
});
process.stdin.on("end", () => process.exit(0));

start({ pingInterval: Number(process.argv[3]) || 25000, pingTimeout: Number(process.argv[4]) || 20000 });
