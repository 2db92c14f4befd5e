#pragma once

// The pictures compiled into the program (resources/setup_win32.rc), the
// same PNG files the Qt windows show.
#define NOX_PICTURE_WIZARD 101
#define NOX_PICTURE_ICON 102
#define NOX_PICTURE_SETUP 103
#define NOX_PICTURE_SYRINGE 104
