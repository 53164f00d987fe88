// A wizard page whose Next (or Finish) button follows a test: the page asks the test when it is
// shown and whenever Changed is called by a control the test reads.
#pragma once

#include <functional>
#include <utility>

#include <QtWidgets/QWizardPage>

class TExportWizardPage : public QWizardPage {
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    void SetTest(std::function<bool()> test) { m_test = std::move(test); }
    bool isComplete() const override { return m_test ? m_test() : true; }
    void Changed() { emit completeChanged(); }

private:
    std::function<bool()> m_test;
};
