// The JavaScript of the repository, as tools/check-house lints it (ESLint's
// recommended rules, strict equality everywhere). Run from the repository's
// root with --config, so the patterns below are relative to the root.
import js from '@eslint/js';
import globals from 'globals';

const house = {
  ...js.configs.recommended.rules,
  eqeqeq: 'error',
  'no-undef': 'error',
  'no-unused-vars': 'error',
};

export default [
  // The behaviour script the program embeds: a classic script in a page.
  {
    files: ['generate/modern/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: globals.browser,
    },
    rules: house,
  },
  // The browser tests run in Node.js and hand functions to the page they
  // drive, which run there: both sets of globals.
  {
    files: ['tests/browser/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
    rules: house,
  },
  // The fuzz follow-up, a Node.js script.
  {
    files: ['fuzz/*.mjs'],
    languageOptions: {
      ecmaVersion: 'latest',
      sourceType: 'module',
      globals: globals.node,
    },
    rules: house,
  },
];
