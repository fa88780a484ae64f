#ifndef VUWEBDRIVERLOCATOR_H
#define VUWEBDRIVERLOCATOR_H

class CVUWebDriver;

// The process's one automation server.
class CVUWebDriverLocator
{
public:
    // Makes the server on the first call (not started) and registers its slot
    // with the application's lifecycle delete queue, which deletes it at
    // teardown and leaves the slot null.
    static CVUWebDriver* GetWebDriver();

private:
    CVUWebDriverLocator() = delete;
};

#endif
