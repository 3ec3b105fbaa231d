#pragma once
// The program's start-up steps, run once in this order by _Startup: the file
// types, the application object with its menu bar, the menu handlers, the main
// window, then the application's open event (the start-up scan). The event
// loop, and with it the main window's first activation, starts afterwards.

void _Startup();
void _InitFileTypes();
// Makes the application object and gives it the menu bar.
void _NewAppInstance();
// Creates the main window (its open handler runs); the reference is not kept.
void _MakeDefaultView();
