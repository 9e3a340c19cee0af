// Menu behaviour, the same for every menu: builds the menus queued in
// self.TessarinMenus and lets data-tessarin-opens="NAME" open menu NAME.
// m is a menu { name, left, top, items, box, nav, opener }, o an opener.
(() => {
  if (typeof self.Tessarin?.toggle === 'function') return; // included again

  const doc = document, OPENER = '[data-tessarin-opens]', menus = new Map(), watched = new WeakSet();
  let ids = 0, clickClosed = [], html = { createHTML: (text) => text };
  try {
    html = trustedTypes.createPolicy('tessarin', html);
  } catch {}

  const isOpen = (m) => m.box?.matches(':popover-open');
  const isButton = (el) => /^(BUTTON|INPUT)$/.test(el.tagName);
  const links = (m) => [...m.nav.querySelectorAll('a')];

  // The element named NAME holds a nav with an id of its own, unique.
  function menuFor(name) {
    const m = menus.get(name);
    if (!m || doc.readyState === 'loading') return;
    if (!m.box?.isConnected) build(m); // again if it left the page
    while (doc.getElementById(m.nav.id) !== m.nav) m.nav.id = 'tessarin-menu-' + ++ids;
    return m;
  }

  function build(m) {
    const box = doc.createElement('div'), nav = box.appendChild(doc.createElement('nav'));
    const list = nav.appendChild(doc.createElement('ul'));
    Object.assign(box, { id: m.name, className: 'tessarin-menu', popover: 'manual' });
    nav.ariaLabel = m.name;
    try {
      for (const [caption, link] of m.items) {
        // The link is read as an href attribute is, the caption as HTML.
        const item = list.appendChild(doc.createElement('li'));
        item.innerHTML = html.createHTML(`<a href="${link.replace(/"/g, '&quot;')}"></a>`);
        item.firstChild.innerHTML = html.createHTML(caption);
      }
    } catch {}
    doc.body.append(box);
    Object.assign(m, { box, nav, opener: null });
  }

  function equip(o) {
    const m = menuFor(o.dataset.tessarinOpens);
    if (!m) return;
    if (o.getRootNode() === doc) o.setAttribute('aria-controls', m.nav.id);
    else if ('ariaControlsElements' in o) o.ariaControlsElements = [m.nav];
    o.ariaExpanded = m.opener === o;
    if (!isButton(o)) {
      o.role = 'button';
      if (o.tabIndex < 0) o.tabIndex = 0;
    }
  }

  // LEFT and TOP count from the opener's bottom corner where lines start,
  // and the menu moves to fit the viewport; too tall, it keeps to the
  // roomier side and scrolls. Without an opener they are page coordinates.
  function place({ box, opener, left, top }) {
    const view = doc.scrollingElement || doc.documentElement, r = opener?.getBoundingClientRect();
    const width = box.offsetWidth, height = box.scrollHeight + box.offsetHeight - box.clientHeight;
    let x = left - scrollX, y = top - scrollY, room = height;
    if (r) {
      const below = view.clientHeight - r.bottom - top, above = r.top - top, down = height <= below || below >= above;
      x = getComputedStyle(box).direction === 'rtl' ? r.right - left - width : r.left + left;
      x = Math.max(0, Math.min(x, view.clientWidth - width));
      y = down ? r.bottom + top : r.top - top - Math.min(height, above);
      room = Math.max(0, down ? below : above);
    }
    const style = { left: x + 'px', top: y + 'px', 'max-height': room < height ? room + 'px' : 'none' };
    for (const name in style) box.style.setProperty(name, style[name], 'important');
  }

  function open(m, o) {
    close(m);
    if (o) {
      // Beside its opener (or the host of its shadow root) the menu takes the
      // direction and custom properties there, and is not inert in a dialog.
      let at = o;
      while (at.getRootNode() !== doc) at = at.getRootNode().host;
      at.after(m.box);
      m.nav.ariaLabel = (o.ariaLabel || o.textContent).trim() || m.name;
    }
    for (const a of links(m))
      a.ariaCurrent = a.origin + a.pathname === location.origin + location.pathname && !a.hash ? 'page' : null;
    m.opener = o;
    m.box.showPopover(); // the top layer: above any z-index, clipped by no ancestor
    place(m);
    if (o) equip(o);
  }

  function close(m, refocus) {
    const o = m.opener;
    if (!isOpen(m)) return;
    if (refocus) o?.focus({ preventScroll: true });
    m.box.hidePopover();
    m.opener = null;
    if (o) equip(o);
  }

  // Show + NAME(). A menu that the click calling it closed stays closed.
  function toggle(name) {
    const m = menuFor(name);
    if (m && !clickClosed.includes(m)) isOpen(m) ? close(m) : open(m, null);
  }

  // The listeners are on the document in the capture phase, before page
  // code can stop the events; their paths lead into open shadow roots.
  function openerOn(path) {
    path.forEach((node) => node instanceof ShadowRoot && watch(node));
    return path.find((node) => node.matches?.(OPENER));
  }

  function onClick(e) {
    const path = e.composedPath(), o = openerOn(path), menu = o && menuFor(o.dataset.tessarinOpens);
    if (menu) {
      e.preventDefault();
      if (menu.opener === o) close(menu, true);
      else {
        open(menu, o);
        links(menu)[0]?.focus();
      }
    }
    // A click outside a menu closes it, and so does a click on its links.
    clickClosed = [];
    setTimeout(() => (clickClosed = []));
    for (const m of menus.values()) {
      const inside = isOpen(m) && path.includes(m.box);
      if (m === menu || !isOpen(m) || (inside && !e.target.closest('a'))) continue;
      if (!inside) clickClosed.push(m);
      close(m, inside);
    }
  }

  function onFocus(e) {
    const path = e.composedPath();
    openerOn(path);
    for (const m of menus.values()) if (isOpen(m) && !path.includes(m.box) && !path.includes(m.opener)) close(m);
  }

  function onKey(e) {
    const { key } = e, path = e.composedPath(), target = path[0], o = openerOn(path);
    const menu = menus.get(target.closest?.('.tessarin-menu')?.id);
    const list = menu ? links(menu) : [], i = list.indexOf(target), last = list.length - 1;
    const to = menu && { ArrowDown: i + 1, ArrowUp: i - 1, Home: 0, End: last }[key];
    if (key === 'Escape') {
      // Taken, so that a dialog around the menu stays open.
      for (const m of menus.values()) if (isOpen(m)) e.preventDefault(), close(m, m === menu);
    } else if (o && (key === 'Enter' || key === ' ') && !isButton(o)) {
      e.preventDefault();
      o.click();
    } else if (Number.isInteger(to)) {
      e.preventDefault();
      list[Math.max(0, Math.min(to, last))].focus();
    } else if (key === 'Tab' && e.shiftKey && i === 0 && menu.opener) {
      // Back out of the menu onto its opener; forward, focus leaves it.
      e.preventDefault();
      close(menu, true);
    }
  }

  // Openers are equipped as soon as they are in the page.
  const observer = new MutationObserver((records) => {
    for (const record of records) (record.type === 'attributes' ? [record.target] : record.addedNodes).forEach(scan);
  });
  function watch(root) {
    if (watched.has(root)) return;
    watched.add(root);
    observer.observe(root, { subtree: true, childList: true, attributeFilter: ['data-tessarin-opens'] });
    scan(root);
  }
  function scan(node) {
    for (const el of node.querySelectorAll ? [node, ...node.querySelectorAll('*')] : []) {
      if (el.matches?.(OPENER)) equip(el);
      if (el.shadowRoot) watched.has(el.shadowRoot) ? scan(el.shadowRoot) : watch(el.shadowRoot);
    }
  }

  function register(data) {
    if (menus.has(data.name)) return;
    const m = { ...data, left: parseFloat(data.left) || 0, top: parseFloat(data.top) || 0 };
    menus.set(m.name, m);
    if (/^[\p{ID_Continue}$]+$/u.test(m.name)) self['Show' + m.name] = () => toggle(m.name);
    if (menuFor(m.name)) scan(doc);
  }

  function start() {
    menus.forEach((m) => menuFor(m.name));
    watch(doc);
  }

  doc.addEventListener('click', onClick, true);
  doc.addEventListener('focusin', onFocus, true);
  doc.addEventListener('keydown', onKey, true);
  // An open menu follows its opener.
  const follow = () => menus.forEach((m) => isOpen(m) && place(m));
  doc.addEventListener('scroll', follow, { capture: true, passive: true });
  addEventListener('resize', follow);

  const queued = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : [];
  self.Tessarin = { toggle };
  self.TessarinMenus = Object.assign([], { push: (...data) => data.forEach(register) });
  queued.forEach(register);
  if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', start);
  else start();
  // Components defined by then have their shadow roots; later ones are met
  // on the first event from inside.
  if (doc.readyState !== 'complete') addEventListener('load', () => scan(doc));
})();
