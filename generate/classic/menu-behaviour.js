var timer;

// Убираем все пункты меню
function HideAll() {
  @NAME@.style.visibility = "hidden";
}  // HideAll()

// Убираем все пункты меню, если курсор мыши не был 
// на любом из пунктов меню более 1\4 секунды
function RequestHide() {
  timer = setTimeout("HideAll()", 250);
}  // RequestHide()

// Показывает меню. Эта функция убирает таймер, скрывающий 
// меню с помощью функции RequestHide()
function KeepMenu() {
  clearTimeout(timer);
}  // KeepMenu()

// Изменяет стиль при наведении курсора мыши на пункт меню 
function menuItem_OnMouseMove(elem) {
  elem.className = "menuItemOn";
  KeepMenu();
}  // menuItem_OnMouseMove()

// Возвращает стиль при покидании курсора мыши с пункта меню 
function menuItem_OnMouseLeave(elem) {
  elem.className = "menuItem";
}  // menuItem_OnMouseLeave()

// Показывает меню @NAME@ 
function Show@NAME@() {
  if ( @NAME@.style.visibility != "visible" ) 
    @NAME@.style.visibility = "visible"
  else 
    @NAME@.style.visibility = "hidden";
  KeepMenu();
}  // Show@NAME@()
