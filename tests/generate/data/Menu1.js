/*
 * This file made with Brastow Tessarin
 * Copyright (C) 2026 Brastow
 * http://tessarin.example/help/
 */

sMenu1 = '<DIV ID="Menu1" NAME="Menu1" CLASS="menus_1" ONMOUSEOUT="RequestHide()" STYLE="left:10; top:20">' + 
'<TABLE CLASS="menus_2" WIDTH="160" ONMOUSEMOVE="KeepMenu()"><TBODY>' + 
'  <TR CLASS="menus_3">' + 
'    <TD CLASS="menuItem"' + 
'        ONMOUSEMOVE="menuItem_OnMouseMove(this)"' + 
'        ONMOUSEOUT="menuItem_OnMouseLeave(this)">' + 
'      <A HREF="index.html" ID="menus_link">Home</A>' + 
'    </TD>' + 
'  </TR>' + 

'  <TR CLASS="menus_3">' + 
'    <TD CLASS="menuItem"' + 
'        ONMOUSEMOVE="menuItem_OnMouseMove(this)"' + 
'        ONMOUSEOUT="menuItem_OnMouseLeave(this)">' + 
'      <A HREF="news.html" ID="menus_link">News</A>' + 
'    </TD>' + 
'  </TR>' + 

'</TBODY></TABLE>' + 
'</DIV>'

document.write(sMenu1);
