#pragma once

#include <QString>
#include <vector>

// The two information lists of the privacy pages. Texts are English source texts
// in the "PrivacyLists" translation context; views translate them when drawing.
struct PersonalInfoItem {
    const char* category;
    const char* purpose;
    const char* scenario;
};

struct ThirdPartySdk {
    const char* name;
    // Empty when the capability has no library in this build.
    QString homepage;
    const char* purpose;
    const char* dataAccessed;
};

const std::vector<PersonalInfoItem>& personalInfoItems();
// One entry per platform capability, in a fixed order, then the kernel.
std::vector<ThirdPartySdk> thirdPartySdks();
