// A process and all its descendants, read from /proc: their CPU time and their memory. Shared by
// the page benchmarks; processes that end meanwhile drop out.
import fs from "node:fs";

const HZ = 100;  // USER_HZ on Linux

// Every process's parent and CPU seconds.
function processTable() {
  const children = new Map();
  const cpu = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ppid = Number(f[1]);
      cpu.set(Number(d), (Number(f[11]) + Number(f[12])) / HZ);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch { /* gone meanwhile */ }
  }
  return { children, cpu };
}

// `root` and its descendants.
function tree(root, children) {
  const all = [];
  const todo = [root];
  while (todo.length) {
    const p = todo.pop();
    all.push(p);
    todo.push(...(children.get(p) || []));
  }
  return all;
}

export function treeCpuSeconds(root) {
  const { children, cpu } = processTable();
  return tree(root, children).reduce((sum, p) => sum + (cpu.get(p) || 0), 0);
}

// Proportional set size, in MiB.
export function treePssMiB(root) {
  let kb = 0;
  for (const p of tree(root, processTable().children)) {
    try {
      const m = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${p}/smaps_rollup`, "utf8"));
      if (m) kb += Number(m[1]);
    } catch { /* gone meanwhile */ }
  }
  return kb / 1024;
}
