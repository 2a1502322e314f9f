// Cooperation with the system as a screen saver: the running flag, the mouse test, passwords.
#ifndef QUILLORNE_SHELL_SAVER_SERVICES_H
#define QUILLORNE_SHELL_SAVER_SERVICES_H

extern int Mouse_Reference_X, Mouse_Reference_Y;

int Mouse_Has_Moved(int record_only);
int Verify_Saver_Password();
void Change_Saver_Password(unsigned long owner);
void Set_Saver_Running(int running);

#endif
