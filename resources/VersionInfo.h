/* The program's version record. Plain macros, so that both the C++ code
   (resources/Version.h) and the Windows resource compiler (dyeloom.rc) read
   the same single definition. */
#ifndef DYELOOM_VERSION_INFO_H
#define DYELOOM_VERSION_INFO_H

#define DYELOOM_PRODUCT_NAME "Dyeloom"
#define DYELOOM_INTERNAL_NAME "Dyeloom"
#define DYELOOM_ORIGINAL_FILENAME "Dyeloom.exe"
#define DYELOOM_FILE_DESCRIPTION "Dyeloom: Furcadia Portrait Preview Generator"
#define DYELOOM_FILE_VERSION 1, 2, 0, 19
#define DYELOOM_FILE_VERSION_STR "1.2.0.19"
#define DYELOOM_PRODUCT_VERSION 1, 2, 0, 0
#define DYELOOM_PRODUCT_VERSION_STR "1.2.0.0"
#define DYELOOM_COMMENTS "This program has no warranty whatsoever!"
#define DYELOOM_COMPANY_NAME "The Dyeloom developers"
#define DYELOOM_LEGAL_COPYRIGHT "Copyright (C) 2026 The Dyeloom developers"
#define DYELOOM_MAKER "Made by the Dyeloom developers"
#define DYELOOM_WEBSITE "https://dyeloom.example.org/"

#endif
