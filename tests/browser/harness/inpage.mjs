// Functions the harness runs in the page, sent as source text. Each driver
// sends a function's text, not the function, so a function run in the page
// sees nothing of this module: what it needs goes in with it (withFind).

// A function built in Node from its source text, for drivers that take a
// function and send its text.
export function asFunction(source) {
  return new Function(`return (${source});`)();
}

// The elements a query names, as its first or its nth (negative from the
// end): query.css, a CSS selector, or query.role with query.name, an ARIA
// role (button and link also by their elements) and an accessible name,
// part of it in any case unless query.exact. Open shadow roots are searched
// too, after the document. Runs in the page.
function find(query) {
  const roots = (root, out = []) => {
    out.push(root);
    for (const element of root.querySelectorAll('*')) {
      if (element.shadowRoot)
        roots(element.shadowRoot, out);
    }
    return out;
  };
  const implicitRole = (element) => {
    const tag = element.localName;
    if (tag === 'button' || tag === 'summary')
      return 'button';
    if (tag === 'input')
      return /^(button|submit|reset|image)$/.test(element.type) ? 'button' : null;
    if ((tag === 'a' || tag === 'area') && element.hasAttribute('href'))
      return 'link';
    return null;
  };
  const roleOf = (element) =>
    (element.getAttribute('role') || '').trim().split(/\s+/)[0] || implicitRole(element);
  const nameOf = (element) => {
    const labelledBy = (element.getAttribute('aria-labelledby') || '').split(/\s+/)
      .map((id) => element.getRootNode().getElementById?.(id)?.textContent || '').join(' ');
    const name = element.getAttribute('aria-label') || labelledBy.trim()
      || (element.localName === 'input' ? element.value : element.textContent) || element.title || '';
    return name.replace(/\s+/g, ' ').trim();
  };
  const shown = (element) => element.getClientRects().length > 0 && !element.closest('[aria-hidden="true"]');
  let found;
  if (query.css !== undefined) {
    found = roots(document).flatMap((root) => [...root.querySelectorAll(query.css)]);
  } else {
    const want = query.name === undefined ? undefined : String(query.name).replace(/\s+/g, ' ').trim();
    found = roots(document).flatMap((root) => [...root.querySelectorAll('*')]).filter((element) => {
      if (roleOf(element) !== query.role || !shown(element))
        return false;
      if (want === undefined)
        return true;
      const name = nameOf(element);
      return query.exact ? name === want : name.toLowerCase().includes(want.toLowerCase());
    });
  }
  return found.at(query.nth ?? 0) || null;
}

// A function (arg) => body(arg, find), to run in the page.
export function withFind(body) {
  return asFunction(`(arg) => (${body})(arg, ${find})`);
}

// Where a pointer acts on the element a query names: its middle, or
// position from its top-left corner; scrolled into the viewport when it is
// not in it. Reports why not yet when the element is missing, hidden,
// moving, or covered there by another element. Runs in the page.
export async function pointAt({ query, position }, find) {
  const element = find(query);
  if (!element)
    return { wait: 'no element matches' };
  const box = () => element.getClientRects()[0] || element.getBoundingClientRect();
  const describe = (e) => (e ? e.localName + (e.id ? `#${e.id}` : '')
    + [...e.classList].map((c) => `.${c}`).join('') : 'nothing');
  if (!element.getClientRects().length || getComputedStyle(element).visibility === 'hidden')
    return { wait: 'it is not visible' };
  const point = () => {
    const r = box();
    return position ? { x: r.left + position.x, y: r.top + position.y }
      : { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  };
  const inView = ({ x, y }) => x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
  if (!inView(point()))
    element.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' });
  if (!inView(point())) {
    const { x, y } = point();
    scrollBy({ left: x - innerWidth / 2, top: y - innerHeight / 2, behavior: 'instant' });
  }
  // Still for two frames, as a transition that has ended.
  const before = box();
  await Promise.race([
    new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    new Promise((resolve) => setTimeout(resolve, 100))]);
  const after = box();
  if (before.left !== after.left || before.top !== after.top || before.width !== after.width)
    return { wait: 'it is moving' };
  const at = point();
  if (!inView(at))
    return { wait: `${Math.round(at.x)}, ${Math.round(at.y)} is outside the viewport` };
  let hit = document.elementFromPoint(at.x, at.y);
  while (hit?.shadowRoot) {
    const inner = hit.shadowRoot.elementFromPoint(at.x, at.y);
    if (!inner || inner === hit)
      break;
    hit = inner;
  }
  for (let node = hit; node; node = node.parentNode || node.host) {
    if (node === element)
      return at;
  }
  return { wait: `${describe(hit)} covers it at ${Math.round(at.x)}, ${Math.round(at.y)}` };
}

// Whether the element a query names is in the state: attached, detached,
// visible or hidden. Runs in the page.
export function inState({ query, state }, find) {
  const element = find(query);
  const visible = !!element && element.getClientRects().length > 0
    && getComputedStyle(element).visibility !== 'hidden';
  return { attached: !!element, detached: !element, visible, hidden: !visible }[state];
}
