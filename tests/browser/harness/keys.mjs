// Key names as the suites write them ('Tab', 'Shift+Tab', 'Enter', ' ',
// 'Space', 'Escape', 'ArrowDown', 'a' ...): the key, and the modifiers held
// down while it is pressed.

const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'Meta']);

export function parseKey(name) {
  const parts = name.length > 1 ? name.split('+') : [name];
  // "Shift++" and "+" are the plus key.
  if (parts.at(-1) === '' && parts.length > 1) {
    parts.splice(-2, 2, '+');
  }
  const key = parts.pop();
  for (const modifier of parts) {
    if (!MODIFIERS.has(modifier))
      throw new Error(`unknown modifier "${modifier}" in key "${name}"`);
  }
  return { modifiers: parts, key: key === 'Space' ? ' ' : key };
}
