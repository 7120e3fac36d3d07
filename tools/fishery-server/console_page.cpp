/*
 * Builds the teacher's console as one HTML page, its style and script held in a raw string and the
 * pupils' address put in on the server. In the browser the script opens a WebSocket at /ws and
 * sends the key first; the "teacher" reply makes it ask for the seas and watch the chosen one.
 * Messages are told apart by their `t` field, and a "sea" message redraws the section from scratch
 * if its code is the one watched. The buttons send requests, and the server's answers bring the
 * new state. `watching` and `current` link the two directions.
 */
#include "console_page.h"

#include "addresses.h"
#include "html_report.h"

namespace seaserver {

namespace {

// Names and every other text from the server reach the page through textContent only.
const char* const kPage = R"page(<!doctype html>
<html lang="ru"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Общее море — пульт учителя</title>
<style>
body{font-family:sans-serif;margin:16px;background:#f4f6f8;color:#123}
#classPage{width:100%;height:1150px;border:1px solid #ccd;background:#fff;margin-top:12px}
h1{font-size:22px;margin:0 0 12px}
section{background:#fff;border:1px solid #ccd;border-radius:6px;padding:12px;margin-bottom:12px}
button{font-size:15px;padding:5px 12px;margin:2px}
#status{float:right;font-size:14px;color:#666}
#code{font-size:44px;font-weight:bold;letter-spacing:8px;color:#035}
table{border-collapse:collapse;font-size:15px;width:100%;table-layout:fixed}
td,th{border:1px solid #ccd;padding:3px 8px;text-align:left;overflow-wrap:anywhere}
th.k{width:2.5em}th.w{width:16%}th.b{width:8em}
th{background:#e8eef4}
td.n{text-align:right}
.yes{color:#070;font-weight:bold}.no{color:#a60}.bad{color:#b00;font-weight:bold}
#sea>.row>div:last-child{min-width:0;flex:1 1 300px}#chart svg{max-width:100%;height:auto}
#seas button.sel{background:#035;color:#fff}
.row{display:flex;gap:16px;flex-wrap:wrap;align-items:flex-start}
#error{color:#b00}
#pupils{text-align:center}
#pupilsUrl{font-size:28px;font-weight:bold;color:#035;margin:4px 0 8px;word-break:break-all}
#qr svg{width:min(42vh,42vw);height:min(42vh,42vw);min-width:240px;min-height:240px}
#pupils.started #pupilsUrl{font-size:18px}
#pupils.started #qr svg{width:150px;height:150px;min-width:0;min-height:0}
footer{font-size:13px;color:#666;margin-top:16px}
</style></head><body>
<h1>Общее море — пульт учителя <span id="status">соединение…</span></h1>
<section>
 <label>Номер игры: <input id="game" style="width:100px" type="number" min="1" max="99999" placeholder="по часам"></label>
 <button id="create">Создать море</button> <span id="error"></span>
 <div id="seas"></div>
</section>
<section id="sea" hidden>
 <div class="row">
  <div><div>Код моря для учеников:</div><div id="code"></div>
   <div id="info"></div>
   <button id="start">Начать игру</button>
   <button id="close">Закрыть год сейчас</button>
   <button id="lock" hidden>Закрыть набор</button>
   <button id="cards" hidden>Карточки результатов</button>
   <button id="debrief" hidden>Разбор моря</button>
   <div id="links"></div>
   <div id="rulesBox"><div>Правила моря:</div><div id="rulesNow"></div>
    <form id="ruleForm">
     <select id="ruleZone" aria-label="зона"><option value="A">Зона А</option><option value="B">Зона Б</option></select>
     <label>с года <input id="ruleFrom" type="number" min="1" max="15" style="width:4em"></label>
     <select id="ruleKind" aria-label="правило"><option value="closed">закрыта</option>
      <option value="quota">не больше судов компании:</option><option value="open">открыта</option></select>
     <input id="ruleQuota" type="number" min="1" max="1000" value="2" style="width:4em" aria-label="квота">
     <button id="ruleSet" type="submit">Ввести правило</button>
    </form></div>
  </div>
  <div id="pupils"><div>Ученики открывают:</div>@PUPILS@</div>
  <div><div>Популяция рыбы в начале года (на компанию)</div><div id="chart"></div></div>
 </div>
 <h3 id="companiesTitle">Компании</h3>
 <table id="companies"></table>
 <div id="classBox"></div>
</section>
<script>
"use strict";
const $ = (id) => document.getElementById(id);
let key = "";
const m = /(?:^#|&)key=([^&]*)/.exec(location.hash);
if (m) { key = decodeURIComponent(m[1]); sessionStorage.setItem("fisheryKey", key); }
else key = sessionStorage.getItem("fisheryKey") || "";
let ws = null, delay = 500, current = null, online = false;
const pre = /(?:^#|&)sea=([A-Z]{4})(?:&|$)/.exec(location.hash);
let watching = pre ? pre[1] : "";

function el(tag, text, cls) {
  const e = document.createElement(tag);
  if (text !== undefined) e.textContent = String(text);
  if (cls) e.className = cls;
  return e;
}
function send(o) { if (ws && ws.readyState === 1) ws.send(JSON.stringify(o)); }
function money(x) { return Math.round(Number(x)).toLocaleString("ru-RU"); }

function connect() {
  ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  ws.onopen = () => { delay = 500; online = true; $("status").textContent = "на связи"; send({t: "teacher", key}); };
  ws.onclose = () => {
    $("status").textContent = "нет связи, переподключение…";
    // What the table said is no longer known: it says so instead of its last values.
    if (online && current) { online = false; showSea(current); }
    online = false;
    setTimeout(connect, delay); delay = Math.min(delay * 2, 8000);
  };
  ws.onmessage = (ev) => {
    let msg; try { msg = JSON.parse(ev.data); } catch (e) { return; }
    if (!msg || typeof msg.t !== "string") return;
    if (msg.t === "teacher") { send({t: "seas"}); if (watching) send({t: "watch", code: watching}); }
    else if (msg.t === "seas") showSeas(msg.list);
    else if (msg.t === "created") { watching = msg.sea.code; send({t: "seas"}); }
    else if (msg.t === "sea") { if (msg.sea.code === watching) showSea(msg); }
    else if (msg.t === "cards") showCards(msg);
    else if (msg.t === "debrief") showDebrief(msg);
    else if (msg.t === "error") $("error").textContent = msg.reason;
  };
}

function showSeas(list) {
  const box = $("seas"); box.replaceChildren();
  if (!Array.isArray(list)) return;
  for (const s of list) {
    const state = s.finished ? "окончена" : s.started ? "год " + s.year :
        (s.locked ? "набор закрыт: " : "набор: ") + s.companies;
    const b = el("button", s.code + " · игра " + s.game + " · " + state);
    if (s.code === watching) b.className = "sel";
    b.onclick = () => { watching = s.code; $("links").replaceChildren(); send({t: "watch", code: s.code}); send({t: "seas"}); };
    box.append(b);
  }
}

function showSea(msg) {
  current = msg;
  const s = msg.sea;
  $("sea").hidden = false;
  $("error").textContent = "";
  $("code").textContent = s.code;
  $("info").textContent = "Игра № " + s.game + ". " + (s.finished ? "Игра окончена." :
      s.started ? "Год " + s.year + " из 15." :
      (s.locked ? "Набор закрыт: " : "Ждём компании: ") + "вошло " + s.companies + ".");
  // Large for the projector while the class joins, small once the game runs.
  $("pupils").classList.toggle("started", s.started);
  $("start").hidden = s.started;
  $("close").hidden = !s.started || s.finished;
  $("lock").hidden = s.started;
  $("lock").textContent = s.locked ? "Открыть набор" : "Закрыть набор";
  $("cards").hidden = !s.finished;
  $("debrief").hidden = !s.finished;
  const lines = (l) => (Array.isArray(l) ? l : []).filter((x) => typeof x === "string").join("; ");
  const now = lines(s.rules && s.rules.in_force), next = lines(s.rules && s.rules.next);
  $("rulesNow").textContent = (now ? now + "." : "обе зоны открыты.") +
      (next && next !== now ? " Со следующего года: " + next + "." : "");
  $("ruleForm").hidden = s.finished;
  // A new rule can begin next year at the earliest once the year has decisions; the rules
  // themselves say so when it cannot.
  if (document.activeElement !== $("ruleFrom")) {
    $("ruleFrom").value = String(s.started ? Math.min(15, s.year + 1) : 1);
  }
  const t = $("companies"); t.replaceChildren();
  const head = el("tr");
  const cols = s.finished ? [["№", "k"], ["Компания"], ["Капитал", "w"], ["Падение А, %", "b"],
                             ["Падение Б, %", "b"], ["Оценка", "w"]]
             : [["№", "k"], ["Компания"], ["Год закрыт", "w"], ["В сети", "w"]];
  if (!s.started) cols.push(["", "b"]);
  for (const [c, w] of cols) head.append(el("th", c, w));
  t.append(head);
  let closed = 0;
  for (const c of msg.companies) {
    const r = el("tr");
    r.append(el("td", c.k + 1, "n"), el("td", c.name));
    if (s.finished && c.figures) {
      r.append(el("td", money(c.figures.capital), "n"), el("td", c.figures.fall_a, "n"),
               el("td", c.figures.fall_b, "n"), el("td", c.figures.grade));
    } else if (!online) {
      r.append(el("td", "нет связи с сервером", "bad"), el("td", "нет связи с сервером", "bad"));
    } else {
      if (c.closed) closed++;
      const state = !s.started ? "—" : c.unsaved ? "ошибка сервера" : c.closed ? "да" : "думает";
      r.append(el("td", state, c.unsaved ? "bad" : c.closed ? "yes" : "no"),
               el("td", (c.online ? "да" : "нет") +
                        (c.displaced > 0 ? " (вход с другого устройства)" : ""),
                  c.displaced > 0 ? "bad" : undefined));
    }
    if (!s.started) {
      const td = el("td"), b = el("button", "Убрать");
      b.onclick = () => {
        if (confirm("Убрать компанию «" + c.name + "» из моря? Набор закроется.")) {
          send({t: "remove", code: s.code, k: c.k});
        }
      };
      td.append(b); r.append(td);
    }
    t.append(r);
  }
  $("companiesTitle").textContent = !online ? "Компании: нет связи с сервером" : s.finished ? "Итоги класса" :
      s.started ? "Компании: год закрыли " + closed + " из " + msg.companies.length : "Компании";
  chart(msg.population);
}

function chart(p) {
  const NS = "http://www.w3.org/2000/svg", W = 460, H = 240, L = 50, B = 24;
  const svg = document.createElementNS(NS, "svg");
  svg.setAttribute("width", W); svg.setAttribute("height", H);
  const max = 3500, x = (i) => L + i * (W - L - 10) / 15, y = (v) => H - B - v / max * (H - B - 30);
  const line = (x1, y1, x2, y2, c) => { const e = document.createElementNS(NS, "line");
    e.setAttribute("x1", x1); e.setAttribute("y1", y1); e.setAttribute("x2", x2); e.setAttribute("y2", y2);
    e.setAttribute("stroke", c); svg.append(e); };
  const text = (tx, ty, s, c) => { const e = document.createElementNS(NS, "text");
    e.setAttribute("x", tx); e.setAttribute("y", ty); e.setAttribute("font-size", "11");
    e.setAttribute("fill", c || "#333"); e.textContent = s; svg.append(e); };
  for (let v = 0; v <= max; v += 500) { line(L, y(v), W - 10, y(v), "#e0e4e8"); text(4, y(v) + 4, v); }
  for (let i = 0; i <= 15; i++) text(x(i) - 4, H - 6, i + 1);
  line(L, y(0), W - 10, y(0), "#666");
  const draw = (vals, colour, name, lx) => {
    if (!Array.isArray(vals)) return;
    const e = document.createElementNS(NS, "polyline");
    e.setAttribute("points", vals.map((v, i) => x(i) + "," + y(Number(v))).join(" "));
    e.setAttribute("fill", "none"); e.setAttribute("stroke", colour); e.setAttribute("stroke-width", "2");
    svg.append(e); text(lx, 14, name, colour);
  };
  draw(p.a, "#06c", "— зона А", L); draw(p.b, "#c50", "— зона Б", L + 80);
  $("chart").replaceChildren(svg);
}

function showCards(msg) {
  const box = $("links"); box.replaceChildren();
  for (const c of msg.cards) {
    const a = el("a", (c.k + 1) + ". " + c.name);
    a.href = URL.createObjectURL(new Blob([c.csv], {type: "text/csv;charset=utf-8"}));
    a.download = c.file;
    box.append(a, el("br"));
  }
  if (typeof msg.class_page !== "string") return;
  // The class page of the class table: shown here without scripts of its own, and to keep.
  const page = el("a", "Страница класса (HTML)");
  page.href = URL.createObjectURL(new Blob([msg.class_page], {type: "text/html;charset=utf-8"}));
  page.download = "fishery-class-" + msg.code + ".html";
  box.append(page);
  const frame = document.createElement("iframe");
  frame.id = "classPage";
  frame.setAttribute("sandbox", "");
  frame.title = "Итоги класса";
  frame.srcdoc = msg.class_page;
  $("classBox").replaceChildren(frame);
}

// The sea's story year by year, printable; shown like the class page, without scripts.
function showDebrief(msg) {
  if (typeof msg.html !== "string") return;
  const keep = el("a", "Разбор моря (HTML)");
  keep.href = URL.createObjectURL(new Blob([msg.html], {type: "text/html;charset=utf-8"}));
  keep.download = "fishery-debrief-" + msg.code + ".html";
  $("links").replaceChildren(keep);
  const frame = document.createElement("iframe");
  frame.id = "classPage";
  frame.setAttribute("sandbox", "");
  frame.title = "Разбор моря";
  frame.srcdoc = msg.html;
  $("classBox").replaceChildren(frame);
}

$("create").onclick = () => { const g = Number($("game").value || 0);
  send({t: "create", game: Number.isInteger(g) ? g : 0}); };
$("start").onclick = () => send({t: "start", code: watching});
$("close").onclick = () => {
  if (!current) return;
  const waiting = current.companies.filter((c) => !c.closed).map((c) => c.name);
  const text = "Закрыть год " + current.sea.year + " сейчас? " + (waiting.length ?
      "Ещё не решили: " + waiting.join(", ") + ". Им засчитается прошлый ход." : "Решили все.");
  if (confirm(text)) send({t: "close_now", code: watching});
};
$("lock").onclick = () => {
  if (current) send({t: "lock", code: watching, locked: !current.sea.locked});
};
$("cards").onclick = () => send({t: "cards", code: watching});
$("debrief").onclick = () => send({t: "debrief", code: watching});
$("ruleKind").onchange = () => { $("ruleQuota").hidden = $("ruleKind").value !== "quota"; };
$("ruleKind").onchange();
$("ruleForm").onsubmit = (ev) => {
  ev.preventDefault();
  send({t: "rule", code: watching, zone: $("ruleZone").value, from: Number($("ruleFrom").value),
        kind: $("ruleKind").value, quota: Number($("ruleQuota").value)});
};
connect();
</script>
<footer>«Рыбный промысел» — свободная программа: GNU GPL версии 3 или более поздней
(GPL-3.0-or-later).</footer>
</body></html>
)page";

}  // namespace

std::string ConsolePage(const std::string& pupils_url) {
  // Each call fills in its own copy, as the template is shared. The script in it takes the key
  // from "#key=..." and keeps it in sessionStorage, so a reload without the fragment still has it;
  // browsers do not send the fragment with the page request. "sea=ABCD" there, four capital
  // letters, picks the sea to watch first. After a lost connection it waits 500 ms, then 1, 2, 4
  // and at most 8 seconds, starting again from 500 ms once a connection opens. The key and the
  // watch are sent anew each time, so the server need not remember the old socket.
  std::string page = kPage;
  // The address becomes markup here, so it goes through HtmlEscaped, while EncodeQr gets it
  // unescaped: a scanner would read an entity such as "&amp;" literally. The SVG is inserted as
  // markup, which works because SvgQr writes nothing into it but fixed text and numbers. The ids
  // `pupilsUrl` and `qr` are what the style rules select: the picture fills up to 42% of the
  // window while the class joins, and shrinks to 150 pixels when showSea sets the class `started`
  // on the surrounding box. Renaming an id here means changing the style as well.
  const std::string pupils = "<div id=\"pupilsUrl\">" + classtable::HtmlEscaped(pupils_url) +
                             "</div><div id=\"qr\">" + SvgQr(EncodeQr(pupils_url)) + "</div>";
  // 8 is the length of "@PUPILS@", so marker and number have to change together. The marker must
  // stay in the template: without it find returns npos and replace throws std::out_of_range. Only
  // the first occurrence is filled, and the template has just one, inside the `pupils` box. The
  // inserted text is not searched again, so an address that held the marker itself would do no
  // harm to the page.
  page.replace(page.find("@PUPILS@"), 8, pupils);
  // The text is complete at this point: style, script and picture are inline, and the one
  // connection the script opens is the socket at /ws on the host the page came from, wss when the
  // page itself came over https. The result cards, class page and debrief arrive later as messages
  // and become downloads made in the browser, so they need no addresses of their own on the
  // server.
  return page;
}

}  // namespace seaserver
