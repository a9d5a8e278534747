#pragma once
// The one exception type of the program. Its text is what the user sees: the windows
// show it in an error box titled "Brevin", brevin-render prints it to stderr.

#include <QString>
#include <stdexcept>

class BrevinError : public std::runtime_error {
  public:
    explicit BrevinError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};
