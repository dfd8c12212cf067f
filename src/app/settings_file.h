// settings_file.h -- the window's settings file: its name and the text
// t_nebula-setup writes when there is none.
//
// $XDG_CONFIG_HOME/t_nebula/t_nebula.conf (~/.config/t_nebula), beside the
// user's MIDAS.CFG. One "key = value" a line; the keys are the window's
// options without their dashes. ApplySettings (command_line.h) reads it.
#pragma once

namespace nebula {

inline constexpr const char* kSettingsFile = "t_nebula.conf";

// Every key, at its default and commented out, with what it does.
inline constexpr const char* kSettingsTemplate =
    "# t_nebula.conf -- the settings of t_nebula's window (t_nebula(6), SETTINGS).\n"
    "# One \"key = value\" a line; a line that starts with # is a comment: take\n"
    "# the # off a line to use it. An option on the command line wins over its\n"
    "# key here; headless runs and recordings read no settings.\n"
    "\n"
    "# open the window at N x 320 by N x 240, 1 to 16 (default 3, less on a\n"
    "# small screen)\n"
    "# scale = 3\n"
    "\n"
    "# start fullscreen: on or off\n"
    "# fullscreen = off\n"
    "\n"
    "# show the frames in step with the display's refresh: on or off\n"
    "# vsync = on\n"
    "\n"
    "# the loudness of the sound output, 0 to 100\n"
    "# volume = 100\n"
    "\n"
    "# where F12 saves its pictures (by default the current folder when it is\n"
    "# the data folder, else $XDG_PICTURES_DIR/t_nebula); ~/ is the home folder\n"
    "# shot-dir = ~/Pictures/t_nebula\n";

}  // namespace nebula
