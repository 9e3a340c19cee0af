(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : []).push({
  "name": "Menu1",
  "left": "10",
  "top": "20",
  "items": [
    ["Home", "index.html"],
    ["News", "news.html"]
  ]
});
