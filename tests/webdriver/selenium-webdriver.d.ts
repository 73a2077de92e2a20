// selenium-webdriver ships JavaScript only. These declarations cover what the tests use; widen
// them as more of the API is needed.
declare module "selenium-webdriver" {
  export class Capabilities {
    constructor(other?: Record<string, unknown> | Map<string, unknown>);
    set(key: string, value: unknown): this;
    get(key: string): unknown;
  }

  export class By {
    static css(selector: string): By;
    static id(id: string): By;
    static xpath(xpath: string): By;
    static linkText(text: string): By;
    static className(name: string): By;
  }

  export const Key: Record<string, string>;

  export interface Rect {
    x: number;
    y: number;
    width: number;
    height: number;
  }

  export class WebElement {
    click(): Promise<void>;
    sendKeys(...keys: Array<string | number>): Promise<void>;
    clear(): Promise<void>;
    getText(): Promise<string>;
    getAttribute(name: string): Promise<string | null>;
    getCssValue(name: string): Promise<string>;
    getRect(): Promise<Rect>;
    isDisplayed(): Promise<boolean>;
    isEnabled(): Promise<boolean>;
    isSelected(): Promise<boolean>;
    findElement(locator: By): Promise<WebElement>;
    findElements(locator: By): Promise<WebElement[]>;
    takeScreenshot(): Promise<string>;
  }

  export interface Actions {
    keyDown(key: string): Actions;
    keyUp(key: string): Actions;
    sendKeys(...keys: string[]): Actions;
    move(options: { x?: number; y?: number; origin?: WebElement | "viewport" | "pointer"; duration?: number }): Actions;
    press(button?: number): Actions;
    release(button?: number): Actions;
    click(element?: WebElement): Actions;
    pause(duration?: number): Actions;
    perform(): Promise<void>;
    clear(): Promise<void>;
  }

  export class WebDriver {
    static createSession(executor: unknown, capabilities: Capabilities, onQuit?: () => void): WebDriver;
    getSession(): Promise<{ getId(): string }>;
    get(url: string): Promise<void>;
    getCurrentUrl(): Promise<string>;
    getTitle(): Promise<string>;
    getPageSource(): Promise<string>;
    executeScript<T = unknown>(script: string | ((...args: never[]) => T), ...args: unknown[]): Promise<T>;
    executeAsyncScript<T = unknown>(script: string | ((...args: never[]) => void), ...args: unknown[]): Promise<T>;
    findElement(locator: By): Promise<WebElement>;
    findElements(locator: By): Promise<WebElement[]>;
    takeScreenshot(): Promise<string>;
    actions(options?: { async?: boolean }): Actions;
    wait<T>(condition: () => T | Promise<T>, timeoutMs?: number, message?: string, pollMs?: number): Promise<T>;
    navigate(): { refresh(): Promise<void>; back(): Promise<void>; forward(): Promise<void> };
    getAllWindowHandles(): Promise<string[]>;
    quit(): Promise<void>;
  }
}

declare module "selenium-webdriver/http/index.js" {
  export class HttpClient {
    constructor(serverUrl: string);
  }
  export class Executor {
    constructor(client: HttpClient);
  }
}
