// SPDX-License-Identifier: GPL-3.0-or-later
// The cases of the run's refusal rule, run against both front ends: the window through
// its dialogs, the command line as a process. In the folders, "SRC" stands for an
// existing source folder holding one photo, "TMP" for the scratch folder that holds it
// (with "TMP/link" a symbolic link to SRC and "TMP/file" a plain file).
#pragma once

struct RefusalCase {
  const char* name;
  const char* source;
  const char* destination;
  const char* suffix;
  const char* message;  // how the refusal's message starts
  bool window_silent;   // the window refuses these without a word, as it always did
  // The command line takes a relative destination from the current folder, as cp does.
  bool window_only = false;
};

inline constexpr RefusalCase kRefusalCases[] = {
    {"EmptySource", "", "TMP/dst", "tel= oppo",
     "Problème : le dossier source n'est pas indiqué", true},
    {"BlankDestination", "SRC", "   ", "tel= oppo",
     "Problème : le dossier destination n'est pas indiqué", true},
    {"SameFolder", "SRC", "SRC", "tel= oppo", "Problème : Source et Destination identique", false},
    {"SameFolderThroughDots", "SRC", "SRC/../src/.", "tel= oppo",
     "Problème : Source et Destination identique", false},
    {"SameFolderThroughALink", "SRC", "TMP/link", "tel= oppo",
     "Problème : Source et Destination identique", false},
    {"Root", "SRC", "/", "tel= oppo", "Problème : la destination ne peut pas être la racine /",
     true},
    {"RootWithADot", "SRC", "/.", "tel= oppo",
     "Problème : la destination ne peut pas être la racine /", true},
    {"RootThroughDots", "SRC", "/tmp/..", "tel= oppo",
     "Problème : la destination ne peut pas être la racine /", true},
    {"RelativeDestination", "SRC", "photos/2026", "tel= oppo",
     "Problème : la destination doit être un chemin absolu", false, true},
    {"LeadingBlankMakesItRelative", "SRC", " TMP/dst", "tel= oppo",
     "Problème : la destination doit être un chemin absolu", false, true},
    {"SuffixLeadingOutOfTheDestination", "SRC", "TMP/dst", "x/../../../outside",
     "Problème : le suffixe des dossiers ne peut pas contenir « / »", false},
    {"MissingSource", "TMP/none", "TMP/dst", "tel= oppo", "Problème : dossier source <", false},
    {"DestinationIsAFile", "SRC", "TMP/file", "tel= oppo", "Problème : la destination <",
     false},
    {"DestinationTheSystemCannotCreate", "SRC", "/proc/nope/x", "tel= oppo",
     "Problème : impossible de créer le dossier destination </proc/nope/x>", false},
};
