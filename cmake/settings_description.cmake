# Writes XScreenSaver's settings description of the saver: the template SETTINGS_TEMPLATE with
# one preset choice for each "*.DAT" file of the folder SETTINGS_MEDIUM, into SETTINGS_OUTPUT.
# Run at install time (cmake/install.cmake), or on its own:
#   cmake -DSETTINGS_MEDIUM=DIR -DSETTINGS_TEMPLATE=FILE -DSETTINGS_OUTPUT=FILE -P settings_description.cmake
#
# A choice names its preset by its word: the file name without ".DAT", lower case, blanks as
# dashes (the program's own rule, Preset_Word in hack/hack_options.cpp). The settings app reads a
# choice back by matching the words of its arg-set against the command line, so a word must be one
# shell word with no quote, and two files that give one word could not be told apart: such files
# stop the installation, named.

file(GLOB presets RELATIVE "${SETTINGS_MEDIUM}" "${SETTINGS_MEDIUM}/*.DAT")
list(SORT presets)
set(options "")
set(words "")
set(word_files "")
set(problems "")
foreach(preset ${presets})
  string(REGEX REPLACE "\\.[Dd][Aa][Tt]$" "" name "${preset}")
  string(TOLOWER "${name}" word)
  string(REPLACE " " "-" word "${word}")
  if(NOT word MATCHES "^[a-z0-9][a-z0-9._+-]*$")
    string(APPEND problems "\n  ${preset}: its word \"${word}\" is not one plain word (letters, digits, . - _ +)")
    continue()
  endif()
  list(FIND words "${word}" seen)
  if(NOT seen EQUAL -1)
    list(GET word_files ${seen} first)
    string(APPEND problems "\n  ${first} and ${preset} both give the word \"${word}\"")
    continue()
  endif()
  list(APPEND words "${word}")
  list(APPEND word_files "${preset}")
  string(APPEND options "    <option id=\"preset-${word}\" _label=\"${name}\" arg-set=\"--preset ${word}\"/>\n")
endforeach()
if(problems)
  message(FATAL_ERROR "Presets of ${SETTINGS_MEDIUM} that the settings description cannot offer:${problems}")
endif()
file(READ "${SETTINGS_TEMPLATE}" xml)
string(REPLACE "@PRESET_OPTIONS@" "${options}" xml "${xml}")
file(WRITE "${SETTINGS_OUTPUT}" "${xml}")
