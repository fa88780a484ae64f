#ifndef VUTESTTHREADS_H
#define VUTESTTHREADS_H

#include <dirent.h>

#include <fstream>
#include <string>

// The number of this process's threads that the system knows by the given name.
inline int ThreadsNamed(const std::string& name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string comm;
        std::getline(in, comm);
        if (comm == name)
            ++count;
    }
    closedir(dir);
    return count;
}

#endif
