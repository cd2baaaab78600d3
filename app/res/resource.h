// Resource identifiers of KYRC.exe, shared by kyrc.rc and the program.
#pragma once

#define IDI_KYRC 100     // program icon (first, so the shell shows it for the file)
#define IDI_NORMAL 101   // tray, first design, running
#define IDI_SUSPEND 102  // tray, first design, suspended
#define IDI_OLD 103      // tray, second design, running
#define IDI_OLDX 104     // tray, second design, suspended
