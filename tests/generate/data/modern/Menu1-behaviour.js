// Menu behaviour, the same for every menu: builds the menus queued in
// self.TessarinMenus and lets data-tessarin-opens="NAME" open menu NAME.
(() => {
  if (self.Tessarin?.toggle instanceof Function) return; // included again

  const doc = document, OPENER = '[data-tessarin-opens]', menus = new Map();
  let ids = 0, clickClosed = [], html = { createHTML: (s) => s };
  try {
    html = trustedTypes.createPolicy('tessarin', html);
  } catch {}

  const isOpen = (m) => m.box?.matches(':popover-open');
  const isButton = (el) => /^(BUTTON|INPUT)$/.test(el.tagName);
  const links = (m) => [...m.nav.querySelectorAll('a')];
  const shown = () => [...menus.values()].filter(isOpen);

  // Built again if the page removed it; the nav's id kept unique.
  function menuFor(name) {
    const m = menus.get(name);
    if (!m || doc.readyState === 'loading') return;
    if (!m.box?.isConnected) build(m);
    while (doc.getElementById(m.nav.id) !== m.nav) m.nav.id = 'tessarin-menu-' + ++ids;
    return m;
  }

  function build(m) {
    const box = doc.createElement('div'), nav = box.appendChild(doc.createElement('nav'));
    const list = nav.appendChild(doc.createElement('ul'));
    Object.assign(box, { id: m.name, className: 'tessarin-menu', popover: 'manual' });
    nav.ariaLabel = m.name;
    for (const [caption, link] of m.items) {
      // The link is read as an href attribute is, the caption as HTML.
      const item = list.appendChild(doc.createElement('li'));
      item.innerHTML = html.createHTML(`<a href="${link.replace(/"/g, '&quot;')}"></a>`);
      item.firstChild.innerHTML = html.createHTML(caption);
    }
    doc.body.append(box);
    Object.assign(m, { box, nav, opener: null });
  }

  function equip(o) {
    const m = menuFor(o.dataset.tessarinOpens);
    if (!m) return;
    if (o.getRootNode().host) o.ariaControlsElements = [m.nav];
    else o.setAttribute('aria-controls', m.nav.id);
    o.ariaExpanded = m.opener === o;
    if (!isButton(o)) {
      o.role = 'button';
      if (o.tabIndex < 0) o.tabIndex = 0;
    }
  }

  // LEFT and TOP count from the opener's bottom corner where lines start (or
  // the page's corner); too tall, the menu scrolls on the roomier side.
  function place({ box, opener, left, top }) {
    const view = doc.scrollingElement || doc.documentElement, width = box.offsetWidth;
    const height = box.scrollHeight + box.offsetHeight - box.clientHeight;
    const r = opener?.getBoundingClientRect() || { left: -scrollX, top: -scrollY, bottom: -scrollY };
    const below = view.clientHeight - r.bottom - top, above = r.top - top, down = height <= below || below >= above;
    const x = opener && box.matches(':dir(rtl)') ? r.right - left - width : r.left + left;
    const y = down ? r.bottom + top : r.top - top - Math.min(height, above), room = Math.max(0, down ? below : above);
    box.style.cssText = `left:${Math.max(0, Math.min(x, view.clientWidth - width))}px!important;top:${y}px!important;`
      + `max-height:${room}px!important`;
  }

  function open(m, o) {
    close(m);
    if (o) {
      // Beside the opener: its direction, custom properties and dialog.
      let at = o;
      while (at.getRootNode().host) at = at.getRootNode().host;
      at.after(m.box);
      m.nav.ariaLabel = (o.ariaLabel || o.textContent).trim() || m.name;
    }
    for (const a of links(m))
      a.ariaCurrent = a.origin + a.pathname === location.origin + location.pathname && !a.hash ? 'page' : null;
    m.opener = o;
    m.box.showPopover(); // the top layer, above any z-index and clipping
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

  // Show + NAME(); a menu closed by the calling click stays closed.
  function toggle(name) {
    const m = menuFor(name);
    if (m && !clickClosed.includes(m)) isOpen(m) ? close(m) : open(m);
  }

  // Listened to in the capture phase, before page code can stop events.
  const openerOn = (path) => path.find((node) => node.matches?.(OPENER));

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
    clickClosed = shown().filter((m) => m !== menu && !path.includes(m.box));
    clickClosed.forEach((m) => close(m));
    setTimeout(() => (clickClosed = []));
    const chosen = e.target.closest?.('.tessarin-menu a');
    if (chosen) close(menus.get(chosen.closest('.tessarin-menu').id), true);
  }

  function onFocus(e) {
    const path = e.composedPath();
    for (const m of shown()) if (!path.includes(m.box) && !path.includes(m.opener)) close(m);
  }

  function onKey(e) {
    const { key, target } = e, o = openerOn(e.composedPath());
    const menu = menus.get(target.closest?.('.tessarin-menu')?.id);
    const list = menu ? links(menu) : [], i = list.indexOf(target), last = list.length - 1;
    const to = menu && { ArrowDown: i + 1, ArrowUp: i - 1, Home: 0, End: last }[key];
    if (key === 'Escape') {
      // Taken, so that a dialog stays open.
      for (const m of shown()) e.preventDefault(), close(m, m === menu);
    } else if (o && (key === 'Enter' || key === ' ') && !isButton(o)) {
      e.preventDefault();
      o.click();
    } else if (to !== undefined) {
      e.preventDefault();
      list[Math.max(0, Math.min(to, last))].focus({ focusVisible: true });
    } else if (key === 'Tab' && e.shiftKey && i === 0 && menu.opener) {
      e.preventDefault();
      close(menu, true);
    }
  }

  const observer = new MutationObserver((records) => {
    for (const record of records) (record.attributeName ? [record.target] : record.addedNodes).forEach(scan);
  });
  function watch(root) {
    observer.observe(root, { subtree: true, childList: true, attributeFilter: ['data-tessarin-opens'] });
    scan(root);
  }
  function scan(node) {
    for (const el of node.querySelectorAll ? [node, ...node.querySelectorAll('*')] : []) {
      if (el.matches?.(OPENER)) equip(el);
      if (el.shadowRoot) watch(el.shadowRoot);
    }
  }

  function register(data) {
    if (menus.has(data.name)) return;
    const m = { ...data, left: parseFloat(data.left) || 0, top: parseFloat(data.top) || 0 };
    menus.set(m.name, m);
    if (/^[\p{ID_Continue}$]+$/u.test(m.name)) self['Show' + m.name] = () => toggle(m.name);
    if (menuFor(m.name)) scan(doc);
  }

  const start = () => {
    menus.forEach((m) => menuFor(m.name));
    watch(doc);
  };

  doc.addEventListener('click', onClick, true);
  doc.addEventListener('focusin', onFocus, true);
  doc.addEventListener('keydown', onKey, true);
  const follow = () => shown().forEach(place);
  doc.addEventListener('scroll', follow, true);
  addEventListener('resize', follow);

  const queued = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : [];
  self.Tessarin = { toggle };
  self.TessarinMenus = Object.assign([], { push: (...data) => data.forEach(register) });
  queued.forEach(register);
  if (doc.readyState === 'loading') doc.addEventListener('DOMContentLoaded', start);
  else start();
  addEventListener('load', start); // again, for components defined meanwhile
})();
