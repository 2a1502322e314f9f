#include "shell/introduction.h"

#include "shell/error_log.h"

// Placeholder until the dialog runner exists: the introduction's texts in an information box.
void Show_Introduction() {
    Show_Message("Welcome to Quillorne\n\nPlease be patient whilst Quillorne expands\nthe kaleidoscope object set.\n\n"
                 "Those of you with 24 bit video cards will find the kaleidoscope generating very low frame "
                 "rates. Please refer to  \"Troubleshooting\" in the help manual for further details.");
}
