// Menu behaviour, the same for every menu: builds the menus queued in
// self.TessarinMenus and lets data-tessarin-opens="NAME" open menu NAME.
(() => {
  if (self.Tessarin?.toggle) return; // included again

  const doc = document, MENU = '.tessarin-menu', OPENER = '[data-tessarin-opens]';
  const all = (sel, root = doc) => [...root.querySelectorAll(sel)];
  const named = (name) => all(MENU).find((menu) => menu.id == name);
  const opens = (opener) => opener && named(opener.dataset.tessarinOpens);
  const openers = (menu) => all(OPENER).filter((o) => opens(o) == menu);
  const openerOf = (menu) => openers(menu).find((o) => o.getAttribute('aria-expanded') == 'true');
  const isButton = (el) => /^(BUTTON|INPUT)$/.test(el.tagName);

  // From an opener, LEFT and TOP count from its bottom-left corner and the
  // menu moves to fit the viewport; without, they are page coordinates.
  function place(menu, opener) {
    const s = menu.style, left = +menu.dataset.left, top = +menu.dataset.top;
    let x = left - scrollX, y = top - scrollY, e = opener;
    while (e && getComputedStyle(e).position != 'fixed') e = e.parentElement;
    s.position = e ? 'fixed' : '';
    s.left = s.top = 0;
    const at = menu.getBoundingClientRect(), r = opener?.getBoundingClientRect();
    if (r) {
      x = Math.max(0, Math.min(r.left + left, doc.documentElement.clientWidth - at.width));
      y = r.bottom + top;
      if (y + at.height > innerHeight) y = Math.max(0, r.top - top - at.height);
    }
    s.left = x - at.left + 'px';
    s.top = y - at.top + 'px';
  }

  // The state is what is shown: the menu's hidden attribute, and on each
  // opener aria-expanded, true on the one the menu is open from.
  function show(menu, visible, opener) {
    menu.hidden = !visible;
    for (const o of openers(menu)) {
      o.setAttribute('aria-controls', menu.id);
      o.setAttribute('aria-expanded', visible && o == opener);
      if (!isButton(o)) o.setAttribute('role', 'button');
      if (o.tabIndex < 0) o.tabIndex = 0;
    }
    if (visible) place(menu, opener);
  }
  function close(menu, refocus) {
    const opener = openerOf(menu);
    show(menu, false);
    if (refocus) opener?.focus();
  }

  // Show + NAME() does this. The click that called it is marked, not to
  // count as a click outside the menu.
  function toggle(name) {
    const menu = named(name);
    if (self.event) self.event.tessarinMenu = menu;
    if (menu) show(menu, menu.hidden);
  }

  function build({ name, left, top, items }) {
    if (named(name)) return;
    const menu = doc.body.appendChild(doc.createElement('nav'));
    const list = menu.appendChild(doc.createElement('ul'));
    Object.assign(menu, { id: name, className: 'tessarin-menu', hidden: true });
    menu.setAttribute('aria-label', name);
    Object.assign(menu.dataset, { left: parseFloat(left) || 0, top: parseFloat(top) || 0 });
    for (const [caption, link] of items) {
      // The link is read as an href attribute is, the caption as HTML.
      const item = list.appendChild(doc.createElement('li'));
      item.innerHTML = `<a href="${link.replace(/"/g, '&quot;')}"></a>`;
      item.firstChild.innerHTML = caption;
    }
    show(menu, false);
  }

  function register(data) {
    const name = data.name;
    if (/^[\p{ID_Continue}$]+$/u.test(name)) self['Show' + name] = () => toggle(name);
    if (doc.readyState != 'loading') build(data);
    else doc.addEventListener('DOMContentLoaded', () => build(data));
  }

  // An opener opens its menu with focus on the first link, or closes it; a
  // click outside a menu closes it.
  doc.addEventListener('click', (e) => {
    const opener = e.target.closest?.(OPENER), menu = opens(opener);
    if (menu) {
      e.preventDefault();
      show(menu, menu.hidden || openerOf(menu) != opener, opener);
      if (!menu.hidden) menu.querySelector('a')?.focus();
    }
    for (const m of all(MENU))
      if (m != menu && m != e.tessarinMenu && !m.contains(e.target)) show(m, false);
  });

  doc.addEventListener('keydown', (e) => {
    const { key, target } = e, opener = target.closest(OPENER), menu = target.closest(MENU);
    const links = menu ? all('a', menu) : [], i = links.indexOf(target), last = links.length - 1;
    const to = menu && { ArrowDown: i + 1, ArrowUp: i - 1, Home: 0, End: last }[key];
    if (key == 'Escape') {
      for (const m of all(MENU + ':not([hidden])')) close(m, m.contains(target));
    } else if (opener && (key == 'Enter' || key == ' ') && !isButton(opener)) {
      e.preventDefault();
      opener.click();
    } else if (Number.isInteger(to)) {
      e.preventDefault();
      links[Math.max(0, Math.min(to, last))].focus();
    } else if (menu && key == 'Tab' && i == (e.shiftKey ? 0 : last)) {
      // Tabbing out of the menu closes it and goes on from its opener.
      if (e.shiftKey && openerOf(menu)) e.preventDefault();
      close(menu, true);
    }
  });

  const queued = self.TessarinMenus || [];
  self.Tessarin = { toggle };
  self.TessarinMenus = { push: (...menus) => menus.forEach(register) };
  queued.forEach(register);
})();
